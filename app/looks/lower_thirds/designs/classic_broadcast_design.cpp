/*
 * Builds two separate boxes, name above title, and stacks them in a column aligned at the start.
 * There is no common box around them, so each has its own fill and corners.
 */
#include "app/looks/lower_thirds/designs/classic_broadcast_design.h"

#include "app/looks/lower_thirds/lower_third_text.h"
#include "app/ui/paint/box_node.h"
#include "app/ui/paint/flex_node.h"

namespace velmarine::looks {

using namespace ui;

PaintNodePtr ClassicBroadcastDesign::build(const LowerThirdPlate &plate) const
{
    // Shared by both boxes, so the name and the title start at the same distance from the edge.
    const double h = plate.pick(14, 10);

    BoxStyle nameBox;
    nameBox.fill = plate.accent();
    nameBox.radii = {4, 8, 0, 0};
    nameBox.insets = {h, plate.pick(6, 4), h, plate.pick(6, 4)};
    auto name = std::make_unique<BoxNode>(nameBox, plainText(plate.name, Qt::white, 800, plate.nameSize, 0.8, true));

    // Stays null without a title, so no empty coloured box is built under the name.
    PaintNodePtr title;
    if (plate.hasTitle()) {
        BoxStyle titleBox;
        titleBox.fill = plate.background();
        titleBox.radii = {0, 4, 6, 4};
        titleBox.insets = {h, plate.pick(5, 3), h, plate.pick(5, 3)};
        title = std::make_unique<BoxNode>(titleBox,
                                          plainText(plate.title, QColor::fromRgba(0xFFE2E8F0), 500, plate.titleSize));
    }
    return column(FlexNode::Cross::start, nodes(std::move(name), std::move(title)));
}

}  // namespace velmarine::looks
