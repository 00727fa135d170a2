/*
 * Makes the text styles and text nodes that plates are drawn with. The name and title lines each
 * have a style function and a node function that calls it, so a change to the style reaches both;
 * plain text fills in its own style.
 */
#include "app/looks/lower_thirds/lower_third_text.h"

namespace velmarine::looks {

namespace {

constexpr double kNameLineHeight = 1.15;
constexpr double kTitleLineHeight = 1.2;

}  // namespace

// Weight comes before size, and int and double convert to each other implicitly, so swapped
// arguments would still compile.
ui::TextStyle lowerThirdNameStyle(const QColor &colour, int weight, double size, LowerThirdFamily family,
                                  double letterSpacing)
{
    ui::TextStyle style;
    style.colour = colour;
    style.weight = weight;
    style.size = size;
    style.letterSpacing = letterSpacing;
    style.lineHeight = kNameLineHeight;
    style.serif = family == LowerThirdFamily::serif;
    style.oneLine = true;
    return style;
}

ui::PaintNodePtr lowerThirdNameText(const QString &text, const QColor &colour, int weight, double size,
                                    LowerThirdFamily family, double letterSpacing)
{
    return std::make_unique<ui::TextNode>(text, lowerThirdNameStyle(colour, weight, size, family, letterSpacing));
}

// Has no family parameter and leaves serif unset, so a title keeps the default of TextStyle there.
ui::TextStyle lowerThirdTitleStyle(const QColor &colour, int weight, double size, double letterSpacing, bool uppercase)
{
    ui::TextStyle style;
    style.colour = colour;
    style.weight = weight;
    style.size = size;
    style.letterSpacing = letterSpacing;
    style.lineHeight = kTitleLineHeight;
    // Only a flag on the style; the text is passed to the node as it was given.
    style.uppercase = uppercase;
    style.oneLine = true;
    return style;
}

ui::PaintNodePtr lowerThirdTitleText(const QString &text, const QColor &colour, int weight, double size,
                                     double letterSpacing, bool uppercase)
{
    return std::make_unique<ui::TextNode>(text, lowerThirdTitleStyle(colour, weight, size, letterSpacing, uppercase));
}

ui::PaintNodePtr plainText(const QString &text, const QColor &colour, int weight, double size, double letterSpacing,
                           bool uppercase)
{
    // Line height, serif and oneLine are left alone, so a changed default in TextStyle would show
    // up here.
    ui::TextStyle style;
    style.colour = colour;
    style.weight = weight;
    style.size = size;
    style.letterSpacing = letterSpacing;
    style.uppercase = uppercase;
    return std::make_unique<ui::TextNode>(text, style);
}

}  // namespace velmarine::looks
