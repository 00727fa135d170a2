/*
 * Builds one chip per label and reports a tap by the chip's index, while the highlight is set from
 * outside through setSelected.
 */
#include "app/settings/quality_chips.h"

#include "app/ui/controls/choice_chip.h"
#include "app/ui/controls/choice_chip_style.h"

namespace velmarine::settings {

namespace chip_style = ui::choice_chip_style;

// The order matters: a label's position is the index passed to onChoose.
QStringList QualityChips::labels()
{
    return {QStringLiteral("Auto"), QStringLiteral("360p"), QStringLiteral("540p"), QStringLiteral("HD 720p"),
            QStringLiteral("Full HD 1080p")};
}

QualityChips::QualityChips(std::function<void(int)> onChoose, QWidget *parent)
    : ui::WrappingRow(chip_style::kHeight, chip_style::kRowSpacing, parent)
{
    const QStringList texts = labels();
    for (int i = 0; i < texts.size(); ++i) {
        auto *chip = new ui::ChoiceChip(this);
        chip->setText(texts[i]);
        chip->setAccessibleName(texts[i]);
        // Not checkable, so a tap changes no checked state that could disagree with the highlight.
        chip->setCheckable(false);
        connect(chip, &QAbstractButton::clicked, this, [onChoose, i] {
            if (onChoose)
                onChoose(i);
        });
        m_chips.append(chip);
        addToRow(chip);
    }
}

// Stores the value as given: setSelected(3) highlights "HD 720p", while setSelected(7) clears
// every chip and selected() returns 7.
void QualityChips::setSelected(int quality)
{
    m_selected = quality;
    for (int i = 0; i < m_chips.size(); ++i)
        m_chips[i]->setSelected(i == quality);
}

QList<QAbstractButton *> QualityChips::chips() const
{
    QList<QAbstractButton *> out;
    for (ui::ChoiceChip *chip : m_chips)
        out.append(chip);
    return out;
}

}  // namespace velmarine::settings
