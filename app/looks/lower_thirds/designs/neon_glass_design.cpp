/*
 * Nests three layers: an outer box that carries only the glow, a rounded clip that frosts what
 * lies behind, and the translucent card with the dot and text. The glow has to stay outside the
 * clip, which would otherwise cut it off at the card's edge.
 */
#include "app/looks/lower_thirds/designs/neon_glass_design.h"

#include "app/looks/lower_thirds/lower_third_text.h"
#include "app/ui/paint/box_node.h"
#include "app/ui/paint/clip_node.h"
#include "app/ui/paint/color_tools.h"
#include "app/ui/paint/flex_node.h"

namespace velmarine::looks {

using namespace ui;

namespace {

// Shared by the card, the clip and the glow. With different radii the clip would cut into the
// card's border or the glow would not follow its corners.
constexpr double kRadius = 18;
constexpr double kBackingSigma = 18;

}  // namespace

PaintNodePtr NeonGlassDesign::build(const LowerThirdPlate &plate) const
{
    const QColor accent = plate.accent();
    const QColor background = plate.background();

    BoxStyle dot;
    dot.width = 9;
    dot.height = 9;
    dot.circle = true;
    // The dot and its halo take the plate's background colour, not the accent, which is kept for
    // the glow and the middle of the card's gradient.
    dot.fill = background;
    dot.shadows = {{withAlpha(background, 0.9), {0, 0}, 8, 1}};

    auto lines = column(
        FlexNode::Cross::start,
        nodes(lowerThirdNameText(plate.name, Qt::white, 700, plate.nameSize, LowerThirdFamily::app, 0.1),
              plate.hasTitle()
                  ? lowerThirdTitleText(plate.title, withAlpha(Qt::white, 0.78), 500, plate.titleSize - 0.5)
                  : nullptr));

    BoxStyle card;
    card.radii = CornerRadii::all(kRadius);
    card.insets = {plate.pick(16, 12), plate.pick(11, 8), plate.pick(16, 12), plate.pick(11, 8)};
    card.border = BoxBorder::all(withAlpha(Qt::white, 0.42), 0.9);
    // The alphas stay between 0.12 and 0.2, so the frosted picture shows through and the colours
    // only tint it.
    card.fill = PaintFill::gradient(PaintFill::Direction::topLeftToBottomRight,
                                    {withAlpha(Qt::white, 0.2), withAlpha(accent, 0.18), withAlpha(background, 0.12)});
    auto glass = std::make_unique<BoxNode>(
        card,
        row(FlexNode::Cross::center, nodes(std::make_unique<BoxNode>(dot), gap(plate.pick(12, 9)), std::move(lines))));

    // The accent glow goes round the whole plate, under the frosted glass.
    BoxStyle glow;
    glow.radii = CornerRadii::all(kRadius);
    glow.shadows = {{withAlpha(accent, 0.3), {0, 6}, 22}};
    return std::make_unique<BoxNode>(
        glow, std::make_unique<ClipNode>(std::move(glass), CornerRadii::all(kRadius), kBackingSigma));
}

}  // namespace velmarine::looks
