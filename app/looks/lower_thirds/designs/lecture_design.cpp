/*
 * Puts a square icon badge beside the name and optional title on one rounded plate. The accent
 * fills the badge and colours the title, so a single colour ties the two together.
 */
#include "app/looks/lower_thirds/designs/lecture_design.h"

#include "app/looks/lower_thirds/lower_third_text.h"
#include "app/ui/paint/box_node.h"
#include "app/ui/paint/color_tools.h"
#include "app/ui/paint/flex_node.h"
#include "app/ui/paint/icon_node.h"

namespace velmarine::looks {

using namespace ui;

PaintNodePtr LectureDesign::build(const LowerThirdPlate &plate) const
{
    const QColor accent = plate.accent();

    const double side = plate.pick(38, 30);
    BoxStyle badge;
    badge.width = side;
    badge.height = side;
    badge.radii = CornerRadii::all(8);
    badge.fill = accent;
    badge.childAlignment = Qt::AlignCenter;
    // The icon's ink is derived from the accent it lies on, so it follows when the accent changes.
    // Its size follows the badge: 0.62 of 38 is 23.56, and of 30 is 18.6.
    auto cap = std::make_unique<IconNode>(QStringLiteral("school"), contrastInk(accent), 0.62 * side);

    auto lines = column(
        FlexNode::Cross::start,
        nodes(lowerThirdNameText(plate.name, QColor::fromRgba(0xFFF7F5EC), 700, plate.nameSize + 0.5),
              plate.hasTitle() ? lowerThirdTitleText(plate.title, accent, 600, plate.titleSize - 0.5) : nullptr));

    BoxStyle box;
    // The left, top and bottom insets are equal, which frames the badge evenly when it is the
    // tallest part. The wider right inset balances the text end.
    box.insets = {plate.pick(8, 6), plate.pick(8, 6), plate.pick(20, 14), plate.pick(8, 6)};
    box.fill = plate.background();
    box.border = BoxBorder::all(withAlpha(Qt::white, 0.16), 0.9);
    box.radii = CornerRadii::all(11);
    box.shadows = {{withAlpha(Qt::black, 0.38), {0, 7}, 16}};
    return std::make_unique<BoxNode>(
        box,
        row(FlexNode::Cross::center,
            nodes(std::make_unique<BoxNode>(badge, std::move(cap)), gap(plate.pick(13, 10)), std::move(lines))));
}

}  // namespace velmarine::looks
