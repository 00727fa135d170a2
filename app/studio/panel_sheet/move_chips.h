#pragma once

#include <QList>
#include <QWidget>

#include <functional>

class QAbstractButton;

namespace velmarine::studio {

class MoveChip;

// The panel sheet's "Move to panel" choices: one pill per target panel, in a
// row that wraps to the width it is given.
class MoveChips final : public QWidget
{
    Q_OBJECT

public:
    // onChoose gets the chip's position in the list.
    MoveChips(int count, std::function<void(int position)> onChoose, QWidget *parent = nullptr);

    void setLabel(int position, const QString &label);
    QList<QAbstractButton *> chips() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    // The height the chips take at that width; places them when apply is set.
    int layoutChips(int width, bool apply) const;

    QList<MoveChip *> m_chips;
};

}  // namespace velmarine::studio
