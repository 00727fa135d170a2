#pragma once

#include <QLinearGradient>
#include <QRectF>

namespace velmarine::ui {

// The brand gradient (title pill, Join, avatar ring), top-left to bottom-right
// across the box.
QLinearGradient brandGradient(const QRectF &box);

}  // namespace velmarine::ui
