/*
 * Places a narrow metallic bar beside the name and optional title on a nearly opaque dark plate,
 * then clips the whole to rounded corners with a blurred backing. The bar takes its height from
 * the text next to it through the stretching row.
 */
#include "app/looks/lower_thirds/designs/royal_black_gold_design.h"

#include "app/looks/lower_thirds/lower_third_text.h"
#include "app/ui/paint/box_node.h"
#include "app/ui/paint/clip_node.h"
#include "app/ui/paint/color_tools.h"
#include "app/ui/paint/flex_node.h"

namespace velmarine::looks {

using namespace ui;

namespace {

constexpr double kRadius = 14;
constexpr double kBackingSigma = 10;

}  // namespace

PaintNodePtr RoyalBlackGoldDesign::build(const LowerThirdPlate &plate) const
{
    const QColor accent = plate.accent();

    BoxStyle bar;
    bar.width = 3.5;
    // The bar has no height of its own. Its vertical margins are 1 larger than the text's insets,
    // so it ends just short of the text block at both ends. Its right margin is also the gap
    // before the text, whose left inset is 0.
    bar.margin = {plate.pick(14, 10), plate.pick(11, 8), plate.pick(14, 10), plate.pick(11, 8)};
    bar.radii = CornerRadii::all(3);
    // Light at the top, the plain accent in the middle and dark at the bottom: the three stops
    // give the flat bar its metallic look.
    bar.fill = PaintFill::gradient(PaintFill::Direction::vertical,
                                   {mixColors(accent, Qt::white, 0.55), accent, mixColors(accent, Qt::black, 0.4)});

    BoxStyle text;
    text.insets = {0, plate.pick(10, 7), plate.pick(20, 14), plate.pick(10, 7)};
    // The small gap comes and goes with the title, so a name on its own has no spare space beneath
    // it.
    auto lines = column(FlexNode::Cross::start,
                        nodes(lowerThirdNameText(plate.name, QColor::fromRgba(0xFFFFF6DC), 600, plate.nameSize + 1,
                                                 LowerThirdFamily::app, 0.5),
                              plate.hasTitle() ? gap(0, plate.pick(3, 2)) : nullptr,
                              plate.hasTitle()
                                  ? lowerThirdTitleText(plate.title, accent, 700, plate.titleSize - 2, 1.8, true)
                                  : nullptr));

    // The shadow lies inside the clip: it shows only through the translucent fill.
    BoxStyle box;
    box.radii = CornerRadii::all(kRadius);
    // An alpha of 0xE6 is about 90%, so roughly a tenth of the blurred backing shows through.
    // Opaque colours here would hide the blur altogether.
    box.fill = PaintFill::gradient(PaintFill::Direction::topLeftToBottomRight,
                                   {QColor::fromRgba(0xE60E0D12), QColor::fromRgba(0xE61B1509)});
    box.border = BoxBorder::all(withAlpha(accent, 0.55), 0.9);
    box.shadows = {{withAlpha(Qt::black, 0.45), {0, 8}, 18}};
    auto plateBox = std::make_unique<BoxNode>(
        box,
        row(FlexNode::Cross::stretch,
            nodes(std::make_unique<BoxNode>(bar), std::make_unique<BoxNode>(text, std::move(lines)))));
    // The clip must use the box's own radius, or it would cut the thin frame at the corners.
    return std::make_unique<ClipNode>(std::move(plateBox), CornerRadii::all(kRadius), kBackingSigma);
}

}  // namespace velmarine::looks
