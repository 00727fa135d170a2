#pragma once

#include <QColor>
#include <QString>

#include <array>
#include <functional>
#include <memory>

#include "app/looks/cards/preview_painter.h"

namespace velmarine::looks {

// What one look card shows: a title, the current value as its caption, a
// two-colour gradient (the first also tints the shadow), an illustration, and
// what a tap does.
struct LookCardInfo
{
    QString title;
    QString caption;
    std::array<QColor, 2> colors;
    std::shared_ptr<const PreviewPainter> painter;
    std::function<void()> onTap;
};

}  // namespace velmarine::looks
