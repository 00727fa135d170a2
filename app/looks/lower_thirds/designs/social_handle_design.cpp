/*
 * Stacks a name card over a pill that holds an icon disc and the handle taken from the plate's
 * title. The pill depends on the cleaned handle and not on the raw title, so a title with nothing
 * left after cleaning gives the name card alone.
 */
#include "app/looks/lower_thirds/designs/social_handle_design.h"

#include "app/looks/lower_thirds/lower_third_text.h"
#include "app/ui/paint/box_node.h"
#include "app/ui/paint/color_tools.h"
#include "app/ui/paint/flex_node.h"
#include "app/ui/paint/icon_node.h"

namespace velmarine::looks {

using namespace ui;

QString SocialHandleDesign::handleOf(const QString &title)
{
    // Trimming comes first, so that spaces before the at-signs don't stop the loop at once. For
    // example, "  @@ann@home " becomes "@@ann@home" and then "ann@home".
    const QString trimmed = title.trimmed();
    qsizetype start = 0;
    while (start < trimmed.size() && trimmed[start] == QLatin1Char('@'))
        ++start;
    // A title of at-signs alone moves start to the end of the text, and the result is empty.
    return trimmed.mid(start);
}

PaintNodePtr SocialHandleDesign::build(const LowerThirdPlate &plate) const
{
    const QColor accent = plate.accent();

    BoxStyle card;
    card.insets = {plate.pick(16, 12), plate.pick(8, 6), plate.pick(16, 12), plate.pick(8, 6)};
    card.fill = plate.background();
    card.radii = CornerRadii::all(14);
    auto nameCard = std::make_unique<BoxNode>(
        card, lowerThirdNameText(plate.name, Qt::white, 800, plate.nameSize, LowerThirdFamily::app, 0.1));

    // The pill shows the handle without its at-sign: the icon stands for it.
    const QString handle = handleOf(plate.title);
    PaintNodePtr pill;
    if (!handle.isEmpty()) {
        const double across = plate.pick(21, 17);
        BoxStyle disc;
        // A disc of 21 leaves 3 round an icon of 15, and one of 17 leaves 2.5 round an icon of 12.
        disc.width = across;
        disc.height = across;
        disc.circle = true;
        disc.fill = QColor(Qt::white);
        disc.childAlignment = Qt::AlignCenter;
        // The icon lies on white, so a pale accent is darkened first.
        auto at = std::make_unique<IconNode>(QStringLiteral("alternate_email"), darkenUntilReadable(accent),
                                             plate.pick(15, 12));

        BoxStyle style;
        // The space between card and pill is the pill's own margin, so it goes when there is no
        // pill.
        style.margin = {0, plate.pick(5, 4), 0, 0};
        // The disc sits close to the round left end; the text needs the larger inset on the right
        // to clear the curve.
        style.insets = {plate.pick(5, 4), plate.pick(4, 3), plate.pick(14, 11), plate.pick(4, 3)};
        style.fill = PaintFill::gradient(PaintFill::Direction::horizontal,
                                         {accent, mixColors(accent, QColor::fromRgba(0xFF7C3AED), 0.45)});
        style.radii = CornerRadii::all(999);
        style.shadows = {{withAlpha(accent, 0.4), {0, 4}, 12}};
        pill = std::make_unique<BoxNode>(
            style,
            row(FlexNode::Cross::center,
                nodes(std::make_unique<BoxNode>(disc, std::move(at)), gap(6),
                      lowerThirdTitleText(handle, contrastInk(accent), 800, plate.titleSize, 0.2))));
    }
    return column(FlexNode::Cross::start, nodes(std::move(nameCard), std::move(pill)));
}

}  // namespace velmarine::looks
