/*
 * Builds a column of a short accent rule, a large serif name and a small spaced title, on a black
 * gradient with no border, radii or shadow.
 */
#include "app/looks/lower_thirds/designs/editorial_serif_design.h"

#include "app/looks/lower_thirds/lower_third_text.h"
#include "app/ui/paint/box_node.h"
#include "app/ui/paint/color_tools.h"
#include "app/ui/paint/flex_node.h"

namespace velmarine::looks {

using namespace ui;

PaintNodePtr EditorialSerifDesign::build(const LowerThirdPlate &plate) const
{
    const QColor accent = plate.accent();

    BoxStyle rule;
    rule.width = plate.pick(38, 26);
    rule.height = 2;
    rule.margin = {0, 0, 0, 6};
    rule.fill = accent;

    // The gap and the title depend on the same test, so a plate without a title gets no spare room
    // under the name.
    auto lines = column(
        FlexNode::Cross::start,
        nodes(std::make_unique<BoxNode>(rule),
              lowerThirdNameText(plate.name, Qt::white, 500, plate.nameSize + 3, LowerThirdFamily::serif, 0.4),
              plate.hasTitle() ? gap(0, 3) : nullptr,
              plate.hasTitle() ? lowerThirdTitleText(plate.title, accent, 700, plate.titleSize - 2, 2.0, true)
                               : nullptr));

    // The black fades out to the right, into the picture.
    BoxStyle box;
    // The third inset is much larger than the first, 46 against 18 or 28 against 12, which gives
    // the fade room to run out beyond the text.
    box.insets = {plate.pick(18, 12), plate.pick(11, 8), plate.pick(46, 28), plate.pick(11, 8)};
    box.fill = PaintFill::gradient(PaintFill::Direction::horizontal,
                                   {withAlpha(Qt::black, 0.72), withAlpha(Qt::black, 0)});
    return std::make_unique<BoxNode>(box, std::move(lines));
}

}  // namespace velmarine::looks
