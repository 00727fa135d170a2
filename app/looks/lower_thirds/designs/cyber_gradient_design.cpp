/*
 * Builds two nested boxes, where the outer one's gradient shows as a thin frame around the dark
 * inner one. The accent and background colours serve as gradient ends here, for the frame and for
 * the title, and not as a plate fill.
 */
#include "app/looks/lower_thirds/designs/cyber_gradient_design.h"

#include "app/looks/lower_thirds/lower_third_text.h"
#include "app/ui/paint/box_node.h"
#include "app/ui/paint/color_tools.h"
#include "app/ui/paint/flex_node.h"

namespace velmarine::looks {

using namespace ui;

PaintNodePtr CyberGradientDesign::build(const LowerThirdPlate &plate) const
{
    const QColor accent = plate.accent();
    const QColor background = plate.background();

    // Built ahead of the column because its style needs a gradient set; it stays null when there
    // is no title.
    PaintNodePtr title;
    if (plate.hasTitle()) {
        // White text modulated by the gradient shows the gradient itself.
        TextStyle style = lowerThirdTitleStyle(Qt::white, 700, plate.titleSize - 0.5, 0.6);
        style.gradient = PaintFill::gradient(PaintFill::Direction::horizontal, {accent, background});
        title = std::make_unique<TextNode>(plate.title, style);
    }
    auto lines = column(
        FlexNode::Cross::start,
        nodes(lowerThirdNameText(plate.name, Qt::white, 800, plate.nameSize + 0.5, LowerThirdFamily::app, 0.1),
              std::move(title)));

    BoxStyle inner;
    inner.insets = {plate.pick(17, 12), plate.pick(10, 7), plate.pick(17, 12), plate.pick(10, 7)};
    inner.fill = QColor::fromRgba(0xF2100F1A);
    // The frame's radius less its inset, 15 - 1.4 = 13.6, keeps the frame equally thick around the
    // corners.
    inner.radii = CornerRadii::all(13.6);

    BoxStyle frame;
    // This inset is the visible thickness of the frame.
    frame.insets = {1.4, 1.4, 1.4, 1.4};
    frame.fill = PaintFill::gradient(PaintFill::Direction::topLeftToBottomRight, {accent, background});
    frame.radii = CornerRadii::all(15);
    frame.shadows = {{withAlpha(accent, 0.3), {0, 6}, 18}};
    return std::make_unique<BoxNode>(frame, std::make_unique<BoxNode>(inner, std::move(lines)));
}

}  // namespace velmarine::looks
