#include "stage_capture.h"

#include <QPainter>

#include <cmath>

namespace velmarine::studio {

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
    QImage image(pixels, QImage::Format_RGBA8888_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.scale(double(pixels.width()) / logical.width(), double(pixels.height()) / logical.height());
        // render() is not const, though it changes nothing of the widget.
        const_cast<QWidget *>(boundary)->render(&painter, QPoint(), QRegion(), QWidget::DrawChildren);
    }
    // The stage is opaque inside its rounded outline: only the corner pixels
    // carry alpha, so the straight-alpha conversion is cheap and exact enough.
    image.convertTo(QImage::Format_RGBA8888);
    return image;
}

QImage captureStage(const WidgetKey &captureKey, int longSide)
{
    return captureStage(captureKey.widget(), longSide);
}

}  // namespace velmarine::studio
