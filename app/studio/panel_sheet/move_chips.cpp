#include "app/studio/panel_sheet/move_chips.h"

#include <QPainter>

#include "app/studio/panel_sheet/panel_sheet_style.h"
#include "app/ui/controls/tap_control.h"
#include "app/ui/theme/app_fonts.h"
#include "app/ui/theme/app_palette.h"

namespace velmarine::studio {

namespace style = panel_sheet_style;

// One target panel: a pill outlined in `border` on `surface` with its label.
class MoveChip final : public ui::TapControl
{
public:
    explicit MoveChip(QWidget *parent)
        : TapControl(parent)
    {
    }

    QSize sizeHint() const override
    {
        const QFontMetrics metrics(ui::appFont(style::kChipFont, style::kChipWeight));
        return {metrics.horizontalAdvance(text()) + 2 * style::kChipPaddingH, style::kChipHeight};
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const ui::AppPalette palette = ui::AppPalette::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const double radius = box.height() / 2;
        painter.setPen(QPen(palette.border, 1.0));
        painter.setBrush(palette.surface);
        painter.drawRoundedRect(box, radius, radius);
        paintRoundedStateLayer(painter, palette.text, 0.08, 0.16, box, radius);
        painter.setFont(ui::appFont(style::kChipFont, style::kChipWeight));
        painter.setPen(palette.text);
        painter.drawText(rect(), Qt::AlignCenter, text());
    }
};

MoveChips::MoveChips(int count, std::function<void(int)> onChoose, QWidget *parent)
    : ui::WrappingRow(style::kChipHeight, style::kChipSpacing, parent)
{
    for (int i = 0; i < count; ++i) {
        auto *chip = new MoveChip(this);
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
    if (position < 0 || position >= m_chips.size() || m_chips[position]->text() == label)
        return;
    m_chips[position]->setText(label);
    m_chips[position]->setAccessibleName(label);
    relayout();
}

QList<QAbstractButton *> MoveChips::chips() const
{
    QList<QAbstractButton *> out;
    for (MoveChip *chip : m_chips)
        out.append(chip);
    return out;
}

}  // namespace velmarine::studio
