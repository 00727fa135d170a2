/*
 * Paints a blurred one-colour shape by rasterising it once at device resolution and copying that
 * image on later calls. paint() splits the painter's placement into whole device pixels and a
 * remainder, then looks for a kept image made for the same remainder, shape, colour and sigma.
 * render() makes a new one if neither slot matches. drawDeviceImage() puts the image on the device
 * pixel for pixel, with the whole pixels added back to its origin.
 */
#include "app/ui/paint/blurred_shape.h"

#include <QPainter>

#include <cmath>

#include "app/ui/paint/gaussian_blur.h"

namespace velmarine::ui {

void drawDeviceImage(QPainter &painter, const QPoint &origin, const QImage &image)
{
    painter.save();
    // Image pixel -> device pixel -> the painter's logical coordinates.
    painter.setWorldTransform(QTransform::fromTranslate(origin.x(), origin.y()) * painter.deviceTransform().inverted()
                              * painter.worldTransform());
    painter.drawImage(QPointF(0, 0), image);
    painter.restore();
}

BlurredShape::Kept BlurredShape::render(const QPainterPath &shape, const QColor &colour, double sigma,
                                        const QTransform &device)
{
    Kept kept{shape, colour, sigma, device, {}, {}};
    // The longer of the two transformed unit axes, so under uneven scaling the blur follows the
    // larger scale: scales 1 and 2 turn a sigma of 3 into 6.
    const double scale = std::max(std::hypot(device.m11(), device.m12()), std::hypot(device.m21(), device.m22()));
    const double deviceSigma = sigma * scale;
    // Three sigmas hold all but a trace of the blur.
    const int margin = int(std::ceil(3 * deviceSigma)) + 1;
    const QRect bounds = device.map(shape).boundingRect().toAlignedRect().adjusted(-margin, -margin, margin, margin);
    if (bounds.isEmpty())
        return kept;
    kept.origin = bounds.topLeft();
    QImage mask(bounds.size(), QImage::Format_Alpha8);
    mask.fill(0);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        p.setTransform(device * QTransform::fromTranslate(-bounds.left(), -bounds.top()));
        p.fillPath(shape, Qt::black);
    }
    gaussianBlur(mask, deviceSigma);
    kept.image = QImage(bounds.size(), QImage::Format_ARGB32_Premultiplied);
    kept.image.fill(colour);
    QPainter p(&kept.image);
    // DestinationIn multiplies the colour already in the image by the mask's alpha, so a
    // translucent colour keeps its own alpha too: 128 under a mask of 128 ends near 64.
    p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    p.drawImage(0, 0, mask);
    return kept;
}

void BlurredShape::paint(QPainter &painter, const QPainterPath &shape, const QColor &colour, double sigma) const
{
    if (colour.alpha() == 0 || shape.isEmpty())
        return;
    if (sigma <= 0) {
        painter.fillPath(shape, colour);
        return;
    }
    // Kept by the placement's scale and its fraction of a pixel: the same
    // shape put elsewhere by whole device pixels (another panel) is the same image.
    const QTransform full = painter.deviceTransform();
    // Floor rather than truncation keeps the remainder in 0..1 on both sides of zero: a dx of
    // -0.25 splits into -1 and 0.75, which matches an image kept for 3.75.
    const QPoint whole(int(std::floor(full.dx())), int(std::floor(full.dy())));
    const QTransform device(full.m11(), full.m12(), full.m21(), full.m22(), full.dx() - whole.x(),
                            full.dy() - whole.y());
    const auto matches = [&](const std::optional<Kept> &k) {
        return k && k->device == device && k->sigma == sigma && k->colour == colour && k->shape == shape;
    };
    int slot = -1;
    for (int i = 0; i < int(m_kept.size()); ++i) {
        if (matches(m_kept[i]))
            slot = i;
    }
    if (slot < 0) {
        // The slot not used last is replaced, so two placements painted in turn both stay kept.
        slot = (m_last + 1) % int(m_kept.size());
        m_kept[slot] = render(shape, colour, sigma, device);
    }
    m_last = slot;
    if (!m_kept[slot]->image.isNull())
        drawDeviceImage(painter, m_kept[slot]->origin + whole, m_kept[slot]->image);
}

}  // namespace velmarine::ui
