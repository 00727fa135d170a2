/*
 * Lays a medallion over the left end of a text plate. Both are sized from the medallion's side, so
 * the plate's offset, its least height and the initials follow when that side changes. The stack
 * draws its children in order: the plate first, then the medallion with the initials on top.
 */
#include "app/looks/lower_thirds/designs/gold_seal_design.h"

#include "app/looks/lower_thirds/designs/gold_seal_medallion_node.h"
#include "app/looks/lower_thirds/lower_third_text.h"
#include "app/ui/paint/box_node.h"
#include "app/ui/paint/color_tools.h"
#include "app/ui/paint/flex_node.h"
#include "app/ui/paint/stack_node.h"
#include "app/ui/paint/text_node.h"

namespace velmarine::looks {

using namespace ui;

PaintNodePtr GoldSealDesign::build(const LowerThirdPlate &plate) const
{
    const QColor accent = plate.accent();
    const double m = plate.pick(54, 42);  // the medallion's side

    auto lines = column(FlexNode::Cross::start,
                        nodes(lowerThirdNameText(plate.name, QColor::fromRgba(0xFFFFF6DC), 600, plate.nameSize + 1.5,
                                                 LowerThirdFamily::serif, 0.3),
                              plate.hasTitle()
                                  ? lowerThirdTitleText(plate.title, accent, 700, plate.titleSize - 2, 1.5, true)
                                  : nullptr));

    // The plate starts under the medallion's middle; its text clears the
    // medallion's right half.
    BoxStyle box;
    // For a side of 54 the plate starts at 27 and its text a further 27 + 12 in, at 66, which is
    // 12 clear of the medallion's right edge. A side of 42 gives 21 + 21 + 9 = 51, or 9 clear.
    box.margin = {m / 2, 0, 0, 0};
    box.insets = {m / 2 + plate.pick(12, 9), plate.pick(8, 6), plate.pick(22, 16), plate.pick(8, 6)};
    // A side of 54 gives 45.36, so the medallion stands 4.32 above and below the plate unless the
    // text makes the plate taller.
    box.minHeight = 0.84 * m;
    box.fill = plate.background();
    box.border.top = {withAlpha(accent, 0.8), 1};
    box.border.bottom = {withAlpha(accent, 0.8), 1};
    // The left corners can stay square because the medallion hides them: at the least height they
    // lie 0.84 of its radius from its centre, and its disc reaches 0.91.
    box.radii = {.topLeft = 0, .topRight = 9, .bottomRight = 9, .bottomLeft = 0};
    box.shadows = {{withAlpha(Qt::black, 0.4), {0, 7}, 16}};
    box.childAlignment = Qt::AlignLeft | Qt::AlignVCenter;

    TextStyle initials;
    initials.colour = QColor::fromRgba(0xFF2A1D04);
    initials.size = 0.27 * m;
    initials.weight = 800;
    initials.serif = true;
    auto medallion = std::make_unique<StackNode>(
        nodes(std::make_unique<GoldSealMedallionNode>(GoldSealMedallionPainter(accent), m),
              std::make_unique<TextNode>(plate.initials, initials)),
        Qt::AlignCenter);

    // Clipped to its own bounds: the plate's shadow is cut at the edges.
    return std::make_unique<StackNode>(nodes(std::make_unique<BoxNode>(box, std::move(lines)), std::move(medallion)),
                                       Qt::AlignLeft | Qt::AlignVCenter, true);
}

}  // namespace velmarine::looks
