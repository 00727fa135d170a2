/*
 * Paints a scene into an off-screen image of fixed size and returns it encoded as PNG bytes.
 */
#include "app/looks/backgrounds/render_scene_to_png.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>

#include <stdexcept>

#include "app/looks/backgrounds/background_scene_painter.h"

namespace velmarine::looks {

QByteArray renderSceneToPng(VirtualBackgroundMode mode)
{
    QImage image(kScenePngWidth, kScenePngHeight, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so this gives a defined colour wherever the scene leaves
    // gaps.
    image.fill(Qt::black);
    {
        // The inner scope ends the painter before the image is encoded.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        BackgroundScenePainter(mode).paint(painter, QSizeF(kScenePngWidth, kScenePngHeight));
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG") || bytes.isEmpty())
        throw std::runtime_error("the scene could not be encoded as PNG");
    return bytes;
}

}  // namespace velmarine::looks
