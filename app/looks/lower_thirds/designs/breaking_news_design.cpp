/*
 * Builds the paint tree of a plate with two stacked parts, a "LIVE" pill and a name plate. The
 * pill is finished first, then the name and optional title are put in a box and clipped, and a
 * column takes ownership of both.
 */
#include "app/looks/lower_thirds/designs/breaking_news_design.h"

#include "app/looks/lower_thirds/lower_third_text.h"
#include "app/ui/paint/box_node.h"
#include "app/ui/paint/clip_node.h"
#include "app/ui/paint/color_tools.h"
#include "app/ui/paint/flex_node.h"

namespace velmarine::looks {

using namespace ui;

PaintNodePtr BreakingNewsDesign::build(const LowerThirdPlate &plate) const
{
    const QColor accent = plate.accent();

    BoxStyle dot;
    dot.width = 6;
    dot.height = 6;
    dot.circle = true;
    dot.fill = QColor(Qt::white);

    BoxStyle pill;
    pill.margin = {10, 0, 0, 5};
    pill.insets = {plate.pick(10, 8), 3, plate.pick(10, 8), 3};
    pill.fill = accent;
    pill.radii = CornerRadii::all(99);
    // No offset and a half-transparent accent make this shadow an even glow around the pill.
    pill.shadows = {{withAlpha(accent, 0.5), {0, 0}, 10}};
    auto live = std::make_unique<BoxNode>(
        pill,
        row(FlexNode::Cross::center,
            nodes(std::make_unique<BoxNode>(dot), gap(5),
                  plainText(QStringLiteral("LIVE"), Qt::white, 900, plate.pick(10, 8.5), 1.4))));

    // The name plate keeps its own gradient whatever the accent; only its
    // bottom line takes the accent.
    BoxStyle box;
    box.insets = {plate.pick(16, 12), plate.pick(9, 7), plate.pick(20, 14), plate.pick(9, 7)};
    // The first byte of each colour is its alpha: 0xF2 is about 95% and 0xE6 about 90%, so a
    // little of the picture shows through.
    box.fill = PaintFill::gradient(PaintFill::Direction::horizontal,
                                   {QColor::fromRgba(0xF2101B3B), QColor::fromRgba(0xE60B1226)});
    box.border.bottom = {accent, 2.2};
    // The name is one unit larger than the plate's name size and the title one smaller; without a
    // title the second entry is null.
    auto lines = column(FlexNode::Cross::start,
                        nodes(lowerThirdNameText(plate.name, Qt::white, 800, plate.nameSize + 1),
                              plate.hasTitle() ? lowerThirdTitleText(plate.title, QColor::fromRgba(0xFFB6C2E2), 600,
                                                                     plate.titleSize - 1, 0.6)
                                               : nullptr));
    // The box has no radii of its own: the clip rounds its fill and the ends of its bottom line
    // together. The pill stays outside the clip, which would otherwise cut its glow.
    auto namePlate = std::make_unique<ClipNode>(std::make_unique<BoxNode>(box, std::move(lines)), CornerRadii::all(10));
    return column(FlexNode::Cross::start, nodes(std::move(live), std::move(namePlate)));
}

}  // namespace velmarine::looks
