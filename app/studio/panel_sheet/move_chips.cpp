/*
 * Builds a wrapping row of chips that reports a click by the chip's position. The chips start
 * without text, so the owner has to call setLabel() for each position.
 */
#include "app/studio/panel_sheet/move_chips.h"

#include "app/ui/controls/choice_chip.h"
#include "app/ui/controls/choice_chip_style.h"

namespace velmarine::studio {

namespace chip_style = ui::choice_chip_style;

MoveChips::MoveChips(int count, std::function<void(int)> onChoose, QWidget *parent)
    : ui::WrappingRow(chip_style::kHeight, chip_style::kRowSpacing, parent)
{
    for (int i = 0; i < count; ++i) {
        auto *chip = new ui::ChoiceChip(this);
        connect(chip, &QAbstractButton::clicked, this, [onChoose, i] {
            if (onChoose)
                onChoose(i);
        });
        m_chips.append(chip);
        addToRow(chip);
    }
}

void MoveChips::setLabel(int position, const QString &label)
{
    // Out-of-range positions are ignored, and an unchanged label returns before the relayout, so
    // repeated refreshes stay cheap.
    if (position < 0 || position >= m_chips.size() || m_chips[position]->text() == label)
        return;
    m_chips[position]->setText(label);
    m_chips[position]->setAccessibleName(label);
    relayout();
}

QList<QAbstractButton *> MoveChips::chips() const
{
    // Qt lists of different pointer types do not convert, so the pointers are copied one by one.
    QList<QAbstractButton *> out;
    for (ui::ChoiceChip *chip : m_chips)
        out.append(chip);
    return out;
}

}  // namespace velmarine::studio
