/*
 * Stacks the name, a thin accent line and, when there is one, the title in a column whose children
 * all stretch to a common width. The name and title share one pair of shadows, since no plate
 * stands behind them.
 */
#include "app/looks/lower_thirds/designs/fine_underline_design.h"

#include "app/looks/lower_thirds/lower_third_text.h"
#include "app/ui/paint/box_node.h"
#include "app/ui/paint/color_tools.h"
#include "app/ui/paint/flex_node.h"
#include "app/ui/paint/text_node.h"

namespace velmarine::looks {

using namespace ui;

PaintNodePtr FineUnderlineDesign::build(const LowerThirdPlate &plate) const
{
    const QColor accent = plate.accent();
    // No box behind the type: two soft shadows keep it readable on any picture.
    const QList<TextShadow> lift{{QColor::fromRgba(0xE6000000), {0, 1}, 6}, {withAlpha(Qt::black, 0.6), {0, 0}, 14}};

    TextStyle name = lowerThirdNameStyle(Qt::white, 400, plate.nameSize + 4, LowerThirdFamily::app, 0.6);
    name.shadows = lift;

    BoxStyle underline;
    underline.height = 1.4;
    underline.margin = {0, plate.pick(4, 3), 0, plate.pick(4, 3)};
    // The line starts at the full accent and fades to 35% of it, so it thins out towards the right
    // without ending in a hard edge.
    underline.fill = PaintFill::gradient(PaintFill::Direction::horizontal, {accent, withAlpha(accent, 0.35)});
    underline.shadows = {{QColor::fromRgba(0x80000000), {0, 0}, 4}};

    // Stays null for a plate without a title, and the column is then given a null third entry.
    PaintNodePtr title;
    if (plate.hasTitle()) {
        TextStyle style = lowerThirdTitleStyle(Qt::white, 600, plate.titleSize - 2, 2.2, true);
        style.shadows = lift;
        BoxStyle room;
        // The 18 on the right counts towards the title's width, so under a long title the
        // stretched line runs 18 past its last letter.
        room.insets = {0, 0, 18, 0};
        title = std::make_unique<BoxNode>(room, std::make_unique<TextNode>(plate.title, style));
    }
    return column(
        FlexNode::Cross::stretch,
        nodes(std::make_unique<TextNode>(plate.name, name), std::make_unique<BoxNode>(underline), std::move(title)));
}

}  // namespace velmarine::looks
