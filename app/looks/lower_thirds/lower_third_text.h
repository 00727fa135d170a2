#pragma once

#include <QColor>
#include <QString>

#include "app/ui/paint/paint_node.h"
#include "app/ui/paint/text_node.h"

namespace velmarine::looks {

enum class LowerThirdFamily { app, serif };

// The name line of a plate: one line ending in an ellipsis when cut, line
// height 1.15; the app's font unless serif is asked for.
ui::TextStyle lowerThirdNameStyle(const QColor &colour, int weight, double size,
                                  LowerThirdFamily family = LowerThirdFamily::app, double letterSpacing = 0.2);
ui::PaintNodePtr lowerThirdNameText(const QString &text, const QColor &colour, int weight, double size,
                                    LowerThirdFamily family = LowerThirdFamily::app, double letterSpacing = 0.2);

// The title line of a plate: one line ending in an ellipsis when cut, line
// height 1.2, upper-cased when asked.
ui::TextStyle lowerThirdTitleStyle(const QColor &colour, int weight, double size, double letterSpacing = 0.4,
                                   bool uppercase = false);
ui::PaintNodePtr lowerThirdTitleText(const QString &text, const QColor &colour, int weight, double size,
                                     double letterSpacing = 0.4, bool uppercase = false);

// A plain text: no line limit, the font's own line height.
ui::PaintNodePtr plainText(const QString &text, const QColor &colour, int weight, double size, double letterSpacing = 0,
                           bool uppercase = false);

}  // namespace velmarine::looks
