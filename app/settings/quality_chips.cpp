#include "app/settings/quality_chips.h"

#include <QPainter>

#include "app/settings/settings_style.h"
#include "app/ui/controls/tap_control.h"
#include "app/ui/theme/app_fonts.h"
#include "app/ui/theme/app_palette.h"

namespace velmarine::settings {

namespace style = settings_style;

// One choice chip: a pill with its label, filled with `accent` while selected.
class QualityChip final : public ui::TapControl
{
public:
    explicit QualityChip(const QString &label, QWidget *parent = nullptr)
        : TapControl(parent)
    {
        setText(label);
        setAccessibleName(label);
        setCheckable(false);
    }

    bool selected() const { return m_selected; }
    void setSelected(bool selected)
    {
        if (selected == m_selected)
            return;
        m_selected = selected;
        update();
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
        painter.setPen(QPen(m_selected ? palette.accent : palette.border, m_selected ? 1.6 : 1.0));
        painter.setBrush(m_selected ? ui::withOpacity(palette.accent, style::kChipSelectedFill) : palette.surface);
        painter.drawRoundedRect(box, radius, radius);
        paintRoundedStateLayer(painter, palette.text, 0.08, 0.16, box, radius);
        painter.setFont(ui::appFont(style::kChipFont, style::kChipWeight));
        painter.setPen(palette.text);
        painter.drawText(rect(), Qt::AlignCenter, text());
    }

private:
    bool m_selected = false;
};

QStringList QualityChips::labels()
{
    return {QStringLiteral("Auto"), QStringLiteral("360p"), QStringLiteral("540p"), QStringLiteral("HD 720p"),
            QStringLiteral("Full HD 1080p")};
}

QualityChips::QualityChips(std::function<void(int)> onChoose, QWidget *parent)
    : ui::WrappingRow(style::kChipHeight, style::kChipSpacing, parent)
{
    const QStringList texts = labels();
    for (int i = 0; i < texts.size(); ++i) {
        auto *chip = new QualityChip(texts[i], this);
        connect(chip, &QAbstractButton::clicked, this, [onChoose, i] {
            if (onChoose)
                onChoose(i);
        });
        m_chips.append(chip);
        addToRow(chip);
    }
}

void QualityChips::setSelected(int quality)
{
    m_selected = quality;
    for (int i = 0; i < m_chips.size(); ++i)
        m_chips[i]->setSelected(i == quality);
}

QList<QAbstractButton *> QualityChips::chips() const
{
    QList<QAbstractButton *> out;
    for (QualityChip *chip : m_chips)
        out.append(chip);
    return out;
}

}  // namespace velmarine::settings
