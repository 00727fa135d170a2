/*
 * Sets an initials bubble beside the name and optional title on a card that runs from a pale tint
 * of the accent to the plate's background. The accent itself fills only the bubble; the title and
 * the card's shadow use a darkened form of it.
 */
#include "app/looks/lower_thirds/designs/soft_pastel_design.h"

#include "app/looks/lower_thirds/lower_third_text.h"
#include "app/ui/paint/box_node.h"
#include "app/ui/paint/color_tools.h"
#include "app/ui/paint/flex_node.h"

namespace velmarine::looks {

using namespace ui;

PaintNodePtr SoftPastelDesign::build(const LowerThirdPlate &plate) const
{
    const QColor accent = plate.accent();
    // A pastel accent is too faint for text on a light card, so the title takes this darker shade.
    const QColor deep = darkenUntilReadable(accent);

    const double across = plate.pick(38, 30);
    BoxStyle bubble;
    bubble.width = across;
    bubble.height = across;
    bubble.circle = true;
    bubble.fill = accent;
    // The white edge sets the bubble off from the card, whose left end is tinted with the same
    // accent.
    bubble.border = BoxBorder::all(Qt::white, 2);
    bubble.childAlignment = Qt::AlignCenter;

    auto lines = column(
        FlexNode::Cross::start,
        nodes(lowerThirdNameText(plate.name, plate.textColor(), 800, plate.nameSize, LowerThirdFamily::app, 0),
              plate.hasTitle() ? lowerThirdTitleText(plate.title, deep, 600, plate.titleSize - 0.5, 0.2) : nullptr));

    BoxStyle card;
    // The bubble gets the same inset on the left, top and bottom, following the card's round end.
    // The right inset is larger to keep the text out of the corners' curve.
    card.insets = {plate.pick(7, 6), plate.pick(7, 6), plate.pick(22, 16), plate.pick(7, 6)};
    card.fill = PaintFill::gradient(PaintFill::Direction::horizontal,
                                    {mixColors(accent, Qt::white, 0.74), plate.background()});
    card.radii = CornerRadii::all(22);
    card.border = BoxBorder::all(Qt::white, 1.4);
    card.shadows = {{withAlpha(deep, 0.32), {0, 7}, 18}};
    return std::make_unique<BoxNode>(
        card,
        row(FlexNode::Cross::center,
            nodes(std::make_unique<BoxNode>(bubble,
                                            plainText(plate.initials, contrastInk(accent), 800, plate.pick(13, 10.5))),
                  gap(plate.pick(12, 9)), std::move(lines))));
}

}  // namespace velmarine::looks
