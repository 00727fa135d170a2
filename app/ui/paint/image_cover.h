#pragma once

class QImage;
class QPainter;
class QRectF;

namespace velmarine::ui {

// Draws the image over the box with cover fit (fills it, crops the overflow,
// centred), mirrored left to right when asked.
void drawImageCover(QPainter &painter, const QRectF &box, const QImage &image, bool mirrored);

}  // namespace velmarine::ui
