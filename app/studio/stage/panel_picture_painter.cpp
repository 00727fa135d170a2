/*
 * Keeps a filtered picture per device size and copies it to the painter. paint works out the
 * device pixels the box covers, gets an image of that size from keptFor, and runs draw and the
 * filter only if the key differs from the one stored with it. shown then hands out the image that
 * paint used last.
 */
#include "app/studio/stage/panel_picture_painter.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

#include "app/core/stage_background.h"
#include "app/studio/stage/panel_avatar.h"
#include "app/studio/stage/stage_style.h"
#include "app/ui/paint/image_cover.h"

namespace velmarine::studio {

using namespace stage_style;

// Finds the image by pixel size and notes its index in m_last. On a miss it replaces the slot
// after m_last, which with two slots is the one not used last, and clears the key so that paint
// must redraw.
PanelPicturePainter::Kept &PanelPicturePainter::keptFor(const QSize &pixels) const
{
    for (int i = 0; i < int(m_kept.size()); ++i) {
        if (m_kept[i].image.size() == pixels) {
            m_last = i;
            return m_kept[i];
        }
    }
    m_last = (m_last + 1) % int(m_kept.size());
    Kept &kept = m_kept[m_last];
    kept.image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    kept.key.reset();
    return kept;
}

double PanelPicturePainter::avatarSize(const QSizeF &area, bool compact)
{
    // The ring stays inside a small panel; only the soft glow may reach its edges.
    const double fits = kAvatarMaxShare * std::min(area.width(), area.height()) / PanelAvatar::kRingDiameter;
    // The ring is kRingDiameter times the size, so the division above turns the ring's limit into
    // a limit for the size. The floor of 0 covers an area with a negative side.
    return std::max(0.0, std::min(compact ? kAvatarSizeCompact : kAvatarSize, fits));
}

void PanelPicturePainter::draw(QPainter &painter, const QRectF &area, const State &state)
{
    if (!state.frame.isNull()) {
        ui::drawImageCover(painter, area, state.frame, state.mirrored);
        return;
    }
    if (state.background)
        state.background->paint(painter, area);
    PanelAvatar(state.initials, avatarSize(area.size(), state.compact)).paint(painter, area.center());
}

void PanelPicturePainter::paint(QPainter &painter, const QRectF &box, const State &state) const
{
    const QTransform device = painter.deviceTransform();
    const QRectF shown = device.mapRect(box);
    // Both edges are rounded, and the size is their difference: edges at 10.4 and 20.6 become 10
    // and 21, so 11 pixels. Panels sharing an edge thus round it alike.
    const QPoint origin(int(std::lround(shown.left())), int(std::lround(shown.top())));
    const QSize pixels(std::max(1, int(std::lround(shown.right())) - origin.x()),
                       std::max(1, int(std::lround(shown.bottom())) - origin.y()));
    Kept &kept = keptFor(pixels);
    kept.origin = origin;
    // The area is part of the key because the same pixel size can come from another logical size,
    // where the avatar would take a different share of the panel.
    const Key key{.frame = state.frame.cacheKey(),
                  .mirrored = state.mirrored,
                  .background = state.background,
                  .initials = state.initials,
                  .compact = state.compact,
                  .filter = state.filter,
                  .area = box.size()};
    if (kept.key != key) {
        {
            QPainter content(&kept.image);
            content.setRenderHint(QPainter::Antialiasing);
            content.scale(pixels.width() / box.width(), pixels.height() / box.height());
            draw(content, QRectF(QPointF(0, 0), box.size()), state);
        }
        // The inner scope has ended the painter on the image before the filter works on its
        // pixels.
        state.filter.apply(kept.image);
        kept.key = key;
    }
    // The device transform is the world transform plus what the painter applies after it. Its
    // inverse times the world transform cancels that later part, leaving just the shift to origin.
    painter.save();
    // Device pixel = origin + image pixel, whatever the painter's scale.
    painter.setWorldTransform(QTransform::fromTranslate(origin.x(), origin.y()) * device.inverted()
                              * painter.worldTransform());
    painter.drawImage(QPointF(0, 0), kept.image);
    painter.restore();
}

// Meaningful only after a paint, and it follows the latest one: painting at another size switches
// it to the other image. Before the first paint the image is null.
core::LowerThirdPainter::Behind PanelPicturePainter::shown() const
{
    const Kept &kept = m_kept[m_last];
    return {kept.image, kept.origin};
}

}  // namespace velmarine::studio
