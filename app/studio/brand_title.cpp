/*
 * Paints the app's name with a gradient pill below it. sizeHint() and paintEvent() work out the
 * same block from the same fonts, paddings and gap, so a change to the layout in one has to be
 * made in the other.
 */
#include "app/studio/brand_title.h"

#include <QPainter>

#include <cmath>

#include "app/studio/studio_screen_style.h"
#include "app/ui/paint/brand_gradient.h"
#include "app/ui/theme/app_fonts.h"
#include "app/ui/theme/app_palette.h"

namespace velmarine::studio {

using namespace studio_screen_style;

namespace {

const QString kTitle = QStringLiteral("Velmarine");
const QString kPill = QStringLiteral("Teleprompt & Rec");
constexpr double kPillPaddingH = 8, kPillPaddingV = 2, kGap = 3;

}  // namespace

BrandTitle::BrandTitle(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("brandTitle"));
    setAccessibleName(kTitle);
}

QSize BrandTitle::sizeHint() const
{
    const QFontMetricsF title(ui::appFont(kTitleSize, kTitleWeight));
    const QFontMetricsF pill(ui::appFont(kPillSize, kPillWeight));
    // The wider line decides. Only the pill has side padding, so only its text gets it added.
    const double width = std::max(title.horizontalAdvance(kTitle), pill.horizontalAdvance(kPill) + 2 * kPillPaddingH);
    // Font metrics are fractional: rounding up, with 2 px to spare in width, keeps the last glyph
    // from being cut.
    return {int(std::ceil(width)) + 2, int(std::ceil(title.height() + kGap + pill.height() + 2 * kPillPaddingV))};
}

void BrandTitle::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QFont titleFont = ui::appFont(kTitleSize, kTitleWeight);
    const QFont pillFont = ui::appFont(kPillSize, kPillWeight);
    const QFontMetricsF title(titleFont), pill(pillFont);
    // Centres the block vertically: in a widget 10 px taller than the hint, the title starts 5 px
    // down.
    const double top = (height() - sizeHint().height()) / 2.0;
    painter.setFont(titleFont);
    painter.setPen(ui::AppPalette::of(this).text);
    painter.drawText(QRectF(0, top, width(), title.height()), Qt::AlignLeft | Qt::AlignVCenter, kTitle);
    const QRectF box(0, top + title.height() + kGap, pill.horizontalAdvance(kPill) + 2 * kPillPaddingH,
                     pill.height() + 2 * kPillPaddingV);
    // Without this the pill would be outlined in the title's text colour.
    painter.setPen(Qt::NoPen);
    painter.setBrush(ui::brandGradient(box));
    // A radius of half the height makes both ends full half circles.
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    painter.setFont(pillFont);
    painter.setPen(Qt::white);
    painter.drawText(box, Qt::AlignCenter, kPill);
}

}  // namespace velmarine::studio
