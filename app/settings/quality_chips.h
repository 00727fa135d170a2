#pragma once

#include <QList>
#include <QWidget>

#include <functional>

class QAbstractButton;

namespace velmarine::settings {

class QualityChip;

// The five recording-quality chips in a row that wraps: "Auto", "360p",
// "540p", "HD 720p", "Full HD 1080p" for the indexes 0 to 4. A tap on any chip,
// the selected one too, calls the action with its index.
class QualityChips final : public QWidget
{
    Q_OBJECT

public:
    explicit QualityChips(std::function<void(int)> onChoose, QWidget *parent = nullptr);

    static QStringList labels();

    // The chip whose index equals the quality is selected; none for a value outside 0..4.
    void setSelected(int quality);
    int selected() const { return m_selected; }
    QList<QAbstractButton *> chips() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // Lays the chips out at the width; returns the height used.
    int layoutChips(int width, bool apply) const;

    QList<QualityChip *> m_chips;
    int m_selected = -1;
};

}  // namespace velmarine::settings
