/*
 * Sets an accent block with the initials beside a column of two bars, the name above the title.
 * The row is clipped to rounded corners as a whole, so the block and bars need no radii of their
 * own. The shadow belongs to a box around the clip, where it isn't cut off.
 */
#include "app/looks/lower_thirds/designs/newsroom_split_design.h"

#include "app/looks/lower_thirds/lower_third_text.h"
#include "app/ui/paint/box_node.h"
#include "app/ui/paint/clip_node.h"
#include "app/ui/paint/color_tools.h"
#include "app/ui/paint/flex_node.h"

namespace velmarine::looks {

using namespace ui;

namespace {

constexpr double kRadius = 4;

}  // namespace

PaintNodePtr NewsroomSplitDesign::build(const LowerThirdPlate &plate) const
{
    const QColor accent = plate.accent();

    BoxStyle block;
    block.width = plate.pick(48, 36);
    // Only a least height: the stretching row below makes the block as tall as the bars when they
    // need more.
    block.minHeight = plate.pick(44, 34);
    block.fill = accent;
    block.childAlignment = Qt::AlignCenter;
    auto initials = plainText(plate.initials, contrastInk(accent), 900, plate.pick(17, 13), 0.5);

    BoxStyle nameBar;
    nameBar.fill = QColor(Qt::white);
    nameBar.insets = {plate.pick(15, 11), plate.pick(7, 5), plate.pick(15, 11), plate.pick(7, 5)};
    // Stays null without a title, leaving the name bar alone in the column.
    PaintNodePtr titleBar;
    if (plate.hasTitle()) {
        BoxStyle style;
        style.fill = plate.background();
        // The side insets match the name bar's, so both texts start on the same left edge. Change
        // them together.
        style.insets = {plate.pick(15, 11), plate.pick(4.5, 3), plate.pick(15, 11), plate.pick(4.5, 3)};
        titleBar = std::make_unique<BoxNode>(
            style, lowerThirdTitleText(plate.title, Qt::white, 700, plate.titleSize - 1.5, 1.2, true));
    }
    // The bars share the widest one's width and sit in the middle of a block
    // taller than they are.
    auto bars = std::make_unique<FlexNode>(
        FlexNode::Axis::column, FlexNode::Cross::stretch,
        nodes(std::make_unique<BoxNode>(nameBar,
                                        lowerThirdNameText(plate.name, QColor::fromRgba(0xFF0F172A), 800,
                                                           plate.nameSize + 0.5, LowerThirdFamily::app, -0.1)),
              std::move(titleBar)),
        FlexNode::Main::center);

    auto split = row(FlexNode::Cross::stretch,
                     nodes(std::make_unique<BoxNode>(block, std::move(initials)), std::move(bars)));

    BoxStyle shadow;
    shadow.radii = CornerRadii::all(kRadius);
    shadow.shadows = {{withAlpha(Qt::black, 0.35), {0, 6}, 16}};
    return std::make_unique<BoxNode>(shadow, std::make_unique<ClipNode>(std::move(split), CornerRadii::all(kRadius)));
}

}  // namespace velmarine::looks
