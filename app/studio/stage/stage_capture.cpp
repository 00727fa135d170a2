#include "app/studio/stage/stage_capture.h"

#include <QPainter>
#include <QWidget>

#include <cmath>
#include <cstring>
#include <utility>

namespace velmarine::studio {

namespace {

using Pixels4 = quint32 __attribute__((vector_size(16)));

// Swaps red and blue in a row of 32-bit pixels, four at a time, and tells
// whether any pixel is less than opaque.
bool swapRedBlue(QRgb *px, int count)
{
    Pixels4 seeThrough{};
    int x = 0;
    for (; x + 4 <= count; x += 4) {
        Pixels4 v;
        std::memcpy(&v, px + x, sizeof v);
        seeThrough |= ~v & 0xff000000u;
        v = (v & 0xff00ff00u) | ((v >> 16) & 0xffu) | ((v & 0xffu) << 16);
        std::memcpy(px + x, &v, sizeof v);
    }
    quint32 any = seeThrough[0] | seeThrough[1] | seeThrough[2] | seeThrough[3];
    for (; x < count; ++x) {
        const QRgb v = px[x];
        any |= ~v & 0xff000000u;
        px[x] = (v & 0xff00ff00u) | ((v >> 16) & 0xffu) | ((v & 0xffu) << 16);
    }
    return any != 0;
}

// Turns premultiplied ARGB32 into straight-alpha RGBA bytes in place. The stage
// is opaque inside its rounded outline, so nearly every pixel only changes
// byte order; only rows with see-through pixels (the corners) are looked at
// again. Unpremultiplying treats the three colours alike, so it works on the
// swapped pixels. One pass on this thread, no second frame-sized buffer.
void toRgba8888InPlace(QImage &image)
{
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        auto *px = reinterpret_cast<QRgb *>(image.scanLine(y));
        if (!swapRedBlue(px, width))
            continue;
        for (int x = 0; x < width; ++x) {
            if (qAlpha(px[x]) != 255)
                px[x] = qUnpremultiply(px[x]);
        }
    }
    image.reinterpretAsFormat(QImage::Format_RGBA8888);
}

// The last capture of this thread, to render the next one into once its taker
// has let go of it: writing into fresh frame-sized memory costs a page fault
// per 4 KiB on every capture once the allocator has handed the last one back
// to the system.
thread_local QImage t_lastCapture;

QImage captureTarget(const QSize &pixels)
{
    // Taken out, so that writing into it does not copy it.
    QImage last = std::exchange(t_lastCapture, QImage());
    if (last.size() == pixels && last.isDetached()) {
        last.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
        return last;
    }
    return QImage(pixels, QImage::Format_ARGB32_Premultiplied);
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
    QImage image = captureTarget(pixels);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.scale(double(pixels.width()) / logical.width(), double(pixels.height()) / logical.height());
        // render() is not const, though it changes nothing of the widget.
        const_cast<QWidget *>(boundary)->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    toRgba8888InPlace(image);
    t_lastCapture = image;
    return image;
}

}  // namespace velmarine::studio
