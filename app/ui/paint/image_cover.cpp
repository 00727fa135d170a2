#include "app/ui/paint/image_cover.h"

#include <QImage>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace velmarine::ui {

namespace {

// Device rows per band when an image is scaled onto a box (see drawImageCover).
constexpr int kCoverBandRows = 64;

}  // namespace

void drawImageCover(QPainter &painter, const QRectF &box, const QImage &image, bool mirrored)
{
    if (image.isNull() || box.isEmpty())
        return;
    const double scale = std::max(box.width() / image.width(), box.height() / image.height());
    const QSizeF shown(box.width() / scale, box.height() / scale);
    const QRectF source((image.width() - shown.width()) / 2, (image.height() - shown.height()) / 2, shown.width(),
                        shown.height());
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QTransform upright = painter.worldTransform();
    QTransform facing = upright;
    if (mirrored)
        facing = QTransform::fromTranslate(box.left() + box.right(), 0).scale(-1, 1) * upright;
    // The painter hands a scaled fill of more than about 96 device rows to a
    // thread pool; while a call is being recorded the machine is busy and
    // waiting for those threads costs more than the scaling. Bands of fewer
    // rows, each clipped, are scaled on this thread to the same pixels (they
    // overlap by a row, which an opaque frame does not show).
    const QTransform toDevice = painter.deviceTransform();
    const QTransform toLogical = toDevice.inverted();
    const QRectF rows = toDevice.mapRect(box);
    for (double y = std::floor(rows.top()); y < rows.bottom(); y += kCoverBandRows) {
        painter.save();
        painter.setWorldTransform(upright);
        painter.setClipRect(toLogical.mapRect(QRectF(rows.left() - 1, y, rows.width() + 2, kCoverBandRows + 1)),
                            Qt::IntersectClip);
        painter.setWorldTransform(facing);
        painter.drawImage(box, image, source);
        painter.restore();
    }
    painter.restore();
}

}  // namespace velmarine::ui
