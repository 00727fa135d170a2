#pragma once

#include <QList>

#include <functional>

#include "app/ui/controls/wrapping_row.h"

class QAbstractButton;

namespace velmarine::ui {
class ChoiceChip;
}

namespace velmarine::settings {

// The five recording-quality chips in a row that wraps: "Auto", "360p",
// "540p", "HD 720p", "Full HD 1080p" for the indexes 0 to 4. A tap on any chip,
// the selected one too, calls the action with its index.
class QualityChips final : public ui::WrappingRow
{
    Q_OBJECT

public:
    explicit QualityChips(std::function<void(int)> onChoose, QWidget *parent = nullptr);

    static QStringList labels();

    // The chip whose index equals the quality is selected; none for a value outside 0..4.
    void setSelected(int quality);
    int selected() const { return m_selected; }
    QList<QAbstractButton *> chips() const;

private:
    QList<ui::ChoiceChip *> m_chips;
    int m_selected = -1;
};

}  // namespace velmarine::settings
