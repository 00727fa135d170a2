#pragma once

#include <array>
#include <optional>

#include "app/core/lower_third_painter.h"
#include "app/studio/stage/panel_badge_painter.h"
#include "app/studio/stage/panel_edges_painter.h"
#include "app/studio/stage/panel_picture_painter.h"
#include "app/studio/stage/panel_waiting_painter.h"
#include "app/ui/paint/cached_overlay.h"

namespace velmarine::studio {

// Everything one stage panel shows, on screen and in a recording alike: the
// waiting form, or the picture under its edges, the camera badge and the lower
// third. The edges and badge (or the waiting form) are kept as an image per
// device placement until their state changes: a recording paints every panel
// for every frame.
class StagePanelPainter
{
public:
    struct State
    {
        bool waiting = false;
        PanelWaitingPainter::State waitingForm;
        PanelPicturePainter::State picture;
        PanelEdgesPainter::State edges;
        PanelBadgePainter::State badge;
        // The look's design; null when this panel shows no lower third.
        const core::LowerThirdPainter *lowerThird = nullptr;
        core::LowerThirdPainter::State plate;
    };

    void paint(QPainter &painter, const QRectF &box, const State &state) const;

private:
    // What a kept overlay shows: the waiting form, or the edges and badge.
    struct OverlayKey
    {
        bool waiting = false;
        PanelWaitingPainter::State waitingForm;
        PanelEdgesPainter::State edges;
        PanelBadgePainter::State badge;

        bool operator==(const OverlayKey &) const = default;
    };
    struct KeptOverlay
    {
        ui::CachedOverlay image;
        std::optional<OverlayKey> key;
    };
    static OverlayKey overlayKey(const State &state);
    KeptOverlay &overlayFor(const QPainter &painter, const QRectF &box) const;
    void paintOverlay(QPainter &painter, const QRectF &box, const State &state) const;
    void paintLowerThird(QPainter &painter, const QRectF &box, const State &state,
                         const core::LowerThirdPainter::Behind &behind) const;

    PanelPicturePainter m_picture;
    PanelEdgesPainter m_edges;
    PanelBadgePainter m_badge;
    PanelWaitingPainter m_waiting;
    // One per device placement, as the picture's images are.
    mutable std::array<KeptOverlay, 2> m_overlays;
    mutable int m_lastOverlay = 0;
};

}  // namespace velmarine::studio
