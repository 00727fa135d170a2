#pragma once

#include <QImage>

class QWidget;

namespace velmarine::studio {

// Renders the capture boundary (the widget itself, without overlays or the
// glass border) through a scaled painter into an image whose longer side is
// about longSide pixels, in QImage::Format_RGBA8888 byte order. Works while the
// widget is hidden or offscreen. A null image when there is nothing to capture.
QImage captureStage(const QWidget *boundary, int longSide);

}  // namespace velmarine::studio
