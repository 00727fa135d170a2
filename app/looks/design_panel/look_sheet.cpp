/*
 * Builds the content of the look sheet, a drag handle above a compact DesignPanel, and opens it in
 * a BottomSheet. openLookSheet reads the palette once from the context widget and passes the dark
 * flag and border colour to the body, which keeps them as constants and paints its box from them.
 */
#include "app/looks/design_panel/look_sheet.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "app/looks/design_panel/design_panel.h"
#include "app/looks/design_panel/design_panel_style.h"
#include "app/ui/controls/glass_box.h"
#include "app/ui/overlay/bottom_sheet.h"
#include "app/ui/theme/app_palette.h"

namespace velmarine::looks {

namespace style = design_panel_style;

namespace {

// The drag handle, centred.
class SheetHandle final : public QWidget
{
public:
    // Only the height is fixed; the column decides the width, and the painting centres the bar in
    // it.
    SheetHandle() { setFixedHeight(style::kHandleHeight); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ui::withOpacity(ui::AppPalette::of(this).mutedText, 0.5));
        // Dividing by 2.0 keeps the half pixel: a bar 40 wide in a widget 401 wide starts at
        // 180.5.
        const QRectF handle((width() - style::kHandleWidth) / 2.0, 0, style::kHandleWidth, style::kHandleHeight);
        painter.drawRoundedRect(handle, style::kHandleRadius, style::kHandleRadius);
    }
};

}  // namespace

// The panel is made without a parent and becomes a child of this body when the column takes it in.
LookSheetBody::LookSheetBody(core::StudioModel &model, LooksModel &looks, DesignTab tab, bool dark, QColor border,
                             QWidget *parent)
    : QWidget(parent)
    , m_panel(new DesignPanel(model, looks, tab, true))
    , m_dark(dark)
    , m_border(std::move(border))
{
    setObjectName(QStringLiteral("lookSheet"));
    auto *column = new QVBoxLayout(this);
    // No safe area below a desktop window.
    column->setContentsMargins(style::kSheetPaddingH, style::kSheetPaddingTop, style::kSheetPaddingH,
                               style::kSheetPaddingBottom);
    column->setSpacing(style::kHandleGap);
    column->addWidget(new SheetHandle);
    column->addWidget(m_panel);
}

// Uses the stored colours instead of asking AppPalette, so a theme change while the sheet is open
// does not alter its fill or outline.
void LookSheetBody::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The sides and top are inset by half a pixel so the 1 pixel stroke stays inside, but the
    // bottom is pushed out by half. In a body 300 high the lower stroke would cover 300 to 301,
    // outside the widget, so no line shows there.
    const QPainterPath box = ui::topRoundedPath(QRectF(rect()).adjusted(0.5, 0.5, -0.5, 0.5), style::kSheetRadius);
    // fromRgba keeps the alpha stored in the constant; fromRgb would make the fill opaque.
    painter.fillPath(box, QColor::fromRgba(m_dark ? style::kSheetFillDark : style::kSheetFillLight));
    painter.strokePath(box, QPen(m_border, 1));
}

ui::BottomSheet *openLookSheet(const QWidget *context, core::StudioModel &model, LooksModel &looks, DesignTab tab)
{
    // The sheet keeps the colours of the moment it opened.
    const ui::AppPalette palette = ui::AppPalette::of(context);
    ui::SheetOptions options;
    options.scrollControlled = true;
    return ui::BottomSheet::open(context, new LookSheetBody(model, looks, tab, palette.isDark, palette.border),
                                 options);
}

}  // namespace velmarine::looks
