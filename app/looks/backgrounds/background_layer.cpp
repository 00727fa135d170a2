/*
 * Draws one background into a box by trying its sources in order: a picture if the mode has one,
 * else the scene painter, else the gradient. The picture path returns early, so a mode with a
 * picture never reaches the scene code.
 */
#include "app/looks/backgrounds/background_layer.h"

#include <QPainter>

#include "app/core/gradient_background.h"
#include "app/looks/backgrounds/background_catalogue.h"
#include "app/looks/backgrounds/background_picture.h"
#include "app/looks/backgrounds/background_scene_painter.h"
#include "app/ui/paint/image_cover.h"

namespace velmarine::looks {

QList<QColor> BackgroundLayer::gradientColors() const
{
    return backgroundGradientColors(m_mode);
}

const QImage &BackgroundLayer::picture(const QString &assetPath) const
{
    // A failed decode is stored as a null image too, so a broken file is not read again on each
    // paint until the picture is released.
    if (!m_picture)
        m_picture = loadBackgroundPicture(assetPath, m_cacheWidth);
    return *m_picture;
}

void BackgroundLayer::paint(QPainter &painter, const QRectF &box) const
{
    if (box.isEmpty())
        return;
    if (const std::optional<QString> asset = backgroundAssetPath(m_mode)) {
        const QImage &image = picture(*asset);
        if (!image.isNull()) {
            ui::drawImageCover(painter, box, image, false);
            return;
        }
        core::paintDiagonalGradient(painter, box, gradientColors());
        return;
    }
    painter.save();
    // The clip is set before the translation because box is in the caller's coordinates; scenes
    // may draw past their canvas and rely on it.
    painter.setClipRect(box, Qt::IntersectClip);
    painter.translate(box.topLeft());
    BackgroundScenePainter(m_mode).paint(painter, box.size());
    painter.restore();
    // The gradient lies over the scene, except for the painted modes, whose
    // scene covers the whole box.
    if (!hasFullScene(m_mode))
        core::paintDiagonalGradient(painter, box, gradientColors());
}

}  // namespace velmarine::looks
