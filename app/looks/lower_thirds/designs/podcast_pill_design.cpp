/*
 * Lines up an initials avatar, the text and a small group of level bars in a capsule. The accent
 * colours the ring, the initials and the bars, while the capsule and the avatar's middle keep
 * fixed dark colours. The bars come from a constant table, so equal plates give equal pictures.
 */
#include "app/looks/lower_thirds/designs/podcast_pill_design.h"

#include <array>

#include "app/looks/lower_thirds/lower_third_text.h"
#include "app/ui/paint/box_node.h"
#include "app/ui/paint/color_tools.h"
#include "app/ui/paint/flex_node.h"

namespace velmarine::looks {

using namespace ui;

namespace {

// The level bars' heights, as parts of the tallest; they stand still.
constexpr std::array kBarHeights{0.5, 1.0, 0.7, 0.4};

}  // namespace

PaintNodePtr PodcastPillDesign::build(const LowerThirdPlate &plate) const
{
    const QColor accent = plate.accent();

    BoxStyle inner;
    inner.circle = true;
    inner.fill = QColor::fromRgba(0xFF1B1B22);
    inner.childAlignment = Qt::AlignCenter;
    const double ring = plate.pick(36, 28);
    BoxStyle avatar;
    avatar.width = ring;
    avatar.height = ring;
    avatar.circle = true;
    avatar.fill = PaintFill::gradient(PaintFill::Direction::horizontal, {accent, mixColors(accent, Qt::white, 0.5)});
    // The inset is the ring's thickness: the inner disc covers all but 1.8 on each side, so a ring
    // of 36 leaves a disc of 32.4, and one of 28 leaves 24.4.
    avatar.insets = {1.8, 1.8, 1.8, 1.8};
    auto initials = std::make_unique<BoxNode>(inner, plainText(plate.initials, accent, 800, plate.pick(13, 10.5)));

    auto lines = column(
        FlexNode::Cross::start,
        nodes(lowerThirdNameText(plate.name, Qt::white, 700, plate.nameSize),
              plate.hasTitle() ? lowerThirdTitleText(plate.title, withAlpha(Qt::white, 0.62), 500, plate.titleSize - 1)
                               : nullptr));

    PaintNodes bars;
    for (const double part : kBarHeights) {
        BoxStyle bar;
        bar.width = 2.6;
        // A tallest bar of 16 gives heights of 8, 16, 11.2 and 6.4; one of 12 gives 6, 12, 8.4 and
        // 4.8.
        bar.height = part * plate.pick(16, 12);
        // Neighbouring bars stand 2.2 apart, and the four with their margins take 4 × 4.8 = 19.2
        // of the width.
        bar.margin = {1.1, 0, 1.1, 0};
        bar.radii = CornerRadii::all(2);
        bar.fill = accent;
        bars.push_back(std::make_unique<BoxNode>(bar));
    }

    BoxStyle capsule;
    // Far more than half the capsule's height, to ask for fully round ends whatever the text's
    // size.
    capsule.radii = CornerRadii::all(999);
    // The avatar is round itself and can sit close to the left end, as near as to the top and
    // bottom. The right end needs more room because the bars would run into its curve.
    capsule.insets = {plate.pick(6, 5), plate.pick(6, 5), plate.pick(18, 14), plate.pick(6, 5)};
    capsule.fill = QColor::fromRgba(0xE6121216);
    capsule.border = BoxBorder::all(withAlpha(Qt::white, 0.14), 0.9);
    capsule.shadows = {{withAlpha(Qt::black, 0.4), {0, 6}, 16}};
    return std::make_unique<BoxNode>(
        capsule,
        row(FlexNode::Cross::center,
            nodes(std::make_unique<BoxNode>(avatar, std::move(initials)), gap(plate.pick(12, 9)), std::move(lines),
                  gap(plate.pick(14, 10)), row(FlexNode::Cross::center, std::move(bars)))));
}

}  // namespace velmarine::looks
