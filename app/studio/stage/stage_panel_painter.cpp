/*
 * Paints one stage panel in layers. A waiting panel gets just its kept overlay; any other gets the
 * picture, then the overlay with edges and badge, then the lower third. The picture has to come
 * first, because the lower third is handed what m_picture shows after that paint. The overlay is
 * looked up by where it lands on the device and redrawn when its key differs, so a value that
 * changes its look must be part of OverlayKey.
 */
#include "app/studio/stage/stage_panel_painter.h"

#include <QPainter>

#include <algorithm>

#include "app/studio/stage/stage_style.h"

namespace velmarine::studio {

using namespace stage_style;

StagePanelPainter::OverlayKey StagePanelPainter::overlayKey(const State &state)
{
    // Only what the overlay draws: the waiting form does not change with the
    // frame's colour as the theme animates, nor the edges with the background.
    OverlayKey key;
    key.waiting = state.waiting;
    if (state.waiting) {
        key.waitingForm = state.waitingForm;
    } else {
        key.edges = state.edges;
        key.badge = state.badge;
    }
    return key;
}

StagePanelPainter::KeptOverlay &StagePanelPainter::overlayFor(const QPainter &painter, const QRectF &box) const
{
    // An image that already fits this placement is reused. Otherwise the slot after the last used
    // one is taken over: with two slots, a miss after slot 0 replaces slot 1, so the latest image
    // survives.
    for (int i = 0; i < int(m_overlays.size()); ++i) {
        if (m_overlays[i].image.holds(painter, box)) {
            m_lastOverlay = i;
            return m_overlays[i];
        }
    }
    m_lastOverlay = (m_lastOverlay + 1) % int(m_overlays.size());
    return m_overlays[m_lastOverlay];
}

void StagePanelPainter::paint(QPainter &painter, const QRectF &box, const State &state) const
{
    if (!state.waiting)
        m_picture.paint(painter, box, state.picture);
    paintOverlay(painter, box, state);
    // The plate goes over the badge, unfiltered; a frosted plate blurs the
    // filtered picture under it.
    if (!state.waiting)
        paintLowerThird(painter, box, state, m_picture.shown());
}

void StagePanelPainter::paintOverlay(QPainter &painter, const QRectF &box, const State &state) const
{
    KeptOverlay &kept = overlayFor(painter, box);
    const OverlayKey key = overlayKey(state);
    // A slot never used has no key, which differs from any real one, so its first paint also
    // passes through here.
    if (kept.key != key) {
        kept.image.invalidate();
        kept.key = key;
    }
    // The drawing reads key, not state, so the kept image can't depend on a value that the
    // comparison above misses.
    kept.image.paint(painter, box, [this, &box, &key](QPainter &p) {
        if (key.waiting) {
            m_waiting.paint(p, box, key.waitingForm);
            return;
        }
        m_edges.paint(p, box, key.edges);
        m_badge.paint(p, box, key.badge);
    });
}

void StagePanelPainter::paintLowerThird(QPainter &painter, const QRectF &box, const State &state,
                                        const core::LowerThirdPainter::Behind &behind) const
{
    if (!state.lowerThird)
        return;
    const QSizeF size = state.lowerThird->size(state.plate);
    if (size.isEmpty())
        return;
    const bool compact = state.plate.compact;
    const double left = compact ? kLowerThirdCompact : kLowerThirdLeft;
    const double right = compact ? kLowerThirdCompact : kLowerThirdRight;
    const double bottom = compact ? kLowerThirdCompact : kLowerThirdBottom;
    // A compact 200x150 panel leaves 188x144 inside its margins of 6. A 376x72 plate is then
    // halved to 188x36, and its top lands at 150 - 6 - 36 = 108.
    const QSizeF room(box.width() - left - right, box.height() - bottom);
    if (room.isEmpty())
        return;
    // Scaled down to fit, never up.
    const double scale = std::min({1.0, room.width() / size.width(), room.height() / size.height()});
    painter.save();
    painter.translate(box.left() + left, box.bottom() - bottom - size.height() * scale);
    painter.scale(scale, scale);
    state.lowerThird->paint(painter, QRectF(QPointF(0, 0), size), state.plate, behind);
    painter.restore();
}

}  // namespace velmarine::studio
