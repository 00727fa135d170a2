#include "stage_capture.h"

#include <QPainter>

#include <cmath>

namespace velmarine::studio {

namespace {

// Turns premultiplied ARGB32 into straight-alpha RGBA bytes in place. The stage
// is opaque inside its rounded outline, so nearly every pixel only changes
// byte order. One pass on this thread, and no second frame-sized allocation:
// a fresh large buffer per frame costs page faults on every capture once the
// allocator hands the memory back to the system.
void toRgba8888InPlace(QImage &image)
{
    for (int y = 0; y < image.height(); ++y) {
        auto *px = reinterpret_cast<QRgb *>(image.scanLine(y));
        auto *bytes = reinterpret_cast<uchar *>(px);
        for (int x = 0; x < image.width(); ++x, bytes += 4) {
            const QRgb c = qAlpha(px[x]) == 255 ? px[x] : qUnpremultiply(px[x]);
            bytes[0] = uchar(qRed(c));
            bytes[1] = uchar(qGreen(c));
            bytes[2] = uchar(qBlue(c));
            bytes[3] = uchar(qAlpha(c));
        }
    }
    image.reinterpretAsFormat(QImage::Format_RGBA8888);
}

}  // namespace

QImage captureStage(const QWidget *boundary, int longSide)
{
    if (!boundary || longSide <= 0)
        return {};
    const QSize logical = boundary->size();
    if (logical.isEmpty())
        return {};
    const double ratio = double(longSide) / std::max(logical.width(), logical.height());
    const QSize pixels(std::max(1, int(std::lround(logical.width() * ratio))),
                       std::max(1, int(std::lround(logical.height() * ratio))));
    QImage image(pixels, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.scale(double(pixels.width()) / logical.width(), double(pixels.height()) / logical.height());
        // render() is not const, though it changes nothing of the widget.
        const_cast<QWidget *>(boundary)->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    toRgba8888InPlace(image);
    return image;
}

QImage captureStage(const WidgetKey &captureKey, int longSide)
{
    return captureStage(captureKey.widget(), longSide);
}

}  // namespace velmarine::studio
