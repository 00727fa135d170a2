/*
 * Centres a serif name, a small ornament and the title on a card with a soft diagonal gradient.
 * The ornament and the title appear only together. The accent is adjusted by role: the title takes
 * the darkened form, the ornament takes it only when the accent is very light, and the card's
 * border uses the accent unchanged.
 */
#include "app/looks/lower_thirds/designs/warm_elegant_design.h"

#include "app/looks/lower_thirds/lower_third_text.h"
#include "app/ui/paint/box_node.h"
#include "app/ui/paint/color_tools.h"
#include "app/ui/paint/flex_node.h"
#include "app/ui/paint/transform_node.h"

namespace velmarine::looks {

using namespace ui;

namespace {

// Above this luminance the accent would vanish on the ivory card.
constexpr double kTooLight = 0.6;

}  // namespace

QColor WarmElegantDesign::dividerColour(const QColor &accent)
{
    // A luminance of exactly 0.6 still keeps the accent; only values above it are darkened. Shapes
    // can stay closer to the accent than small text can.
    return relativeLuminance(accent) > kTooLight ? darkenUntilReadable(accent) : accent;
}

QColor WarmElegantDesign::titleColour(const QColor &accent)
{
    // Has no threshold of its own, unlike the divider, so a mid-tone accent may give a title
    // darker than the ornament above it.
    return darkenUntilReadable(accent);
}

PaintNodePtr WarmElegantDesign::build(const LowerThirdPlate &plate) const
{
    const QColor accent = plate.accent();
    const QColor background = plate.background();
    const QColor divider = dividerColour(accent);

    // Stays null without a title, so a lone name has no ornament hanging under it.
    PaintNodePtr rule;
    if (plate.hasTitle()) {
        BoxStyle line;
        line.width = plate.pick(28, 20);
        line.height = 1;
        line.fill = withAlpha(divider, 0.75);
        BoxStyle square;
        // Turned by 45 degrees below, the square shows as a diamond about 6.4 from corner to
        // corner.
        square.width = 4.5;
        square.height = 4.5;
        square.fill = divider;
        BoxStyle band;
        // The band carries the space above and below the ornament, so that space goes along with
        // it when there is no title.
        band.insets = {0, plate.pick(4, 3), 0, plate.pick(4, 3)};
        // The same line style serves both sides, which keeps the ornament symmetrical about the
        // diamond. Counting the square unturned, it is 28 + 6 + 4.5 + 6 + 28 = 72.5 wide, or 56.5
        // with lines of 20.
        rule = std::make_unique<BoxNode>(band,
                                         row(FlexNode::Cross::center,
                                             nodes(std::make_unique<BoxNode>(line), gap(6),
                                                   TransformNode::rotated(std::make_unique<BoxNode>(square), 45),
                                                   gap(6), std::make_unique<BoxNode>(line))));
    }

    auto lines = column(
        FlexNode::Cross::center,
        nodes(lowerThirdNameText(plate.name, plate.textColor(), 600, plate.nameSize + 2, LowerThirdFamily::serif, 0.3),
              std::move(rule),
              plate.hasTitle()
                  ? lowerThirdTitleText(plate.title, titleColour(accent), 700, plate.titleSize - 2, 1.6, true)
                  : nullptr));

    BoxStyle card;
    // Left and right insets are equal because the text is centred; uneven ones would push it off
    // the card's middle.
    card.insets = {plate.pick(22, 16), plate.pick(10, 7), plate.pick(22, 16), plate.pick(10, 7)};
    // The second colour is mixed from the plate's own background, so the gradient follows when the
    // background changes.
    card.fill = PaintFill::gradient(PaintFill::Direction::topLeftToBottomRight,
                                    {background, mixColors(background, QColor::fromRgba(0xFFE9D5B8), 0.55)});
    card.border = BoxBorder::all(withAlpha(accent, 0.35), 0.9);
    card.radii = CornerRadii::all(10);
    card.shadows = {{withAlpha(Qt::black, 0.3), {0, 8}, 18}};
    return std::make_unique<BoxNode>(card, std::move(lines));
}

}  // namespace velmarine::looks
