#pragma once

#include <QImage>
#include <QString>

#include <array>
#include <optional>

#include "app/core/color_matrix.h"
#include "app/core/lower_third_painter.h"

class QPainter;
class QRectF;
class QSizeF;

namespace velmarine::core {
class StageBackground;
}

namespace velmarine::studio {

// A panel's picture under the look's colour filter: the video frame (cover
// fit, mirrored when asked), or else the background with the speaker's
// initials. It is drawn at the size and place it takes on the device (screen or
// a scaled capture), aligned to whole device pixels, through an image kept
// until the state or the size changes: filtering costs one pass over the
// pixels shown, and putting it on the stage is a plain copy.
class PanelPicturePainter
{
public:
    struct State
    {
        QImage frame;  // null: no video
        bool mirrored = false;
        const core::StageBackground *background = nullptr;
        QString initials;
        bool compact = false;
        core::ColorMatrix filter;
    };

    void paint(QPainter &painter, const QRectF &box, const State &state) const;
    // The filtered picture the last paint put on the device, and where: what a
    // lower third with a frosted backing blurs.
    core::LowerThirdPainter::Behind shown() const;

    // The initials avatar's size in a panel of this size: the usual one, or
    // smaller where the panel is too small for its ring.
    static double avatarSize(const QSizeF &area, bool compact);

private:
    // What a kept image shows; a video frame stands there by its cache key.
    struct Key
    {
        qint64 frame = 0;
        bool mirrored = false;
        const core::StageBackground *background = nullptr;
        QString initials;
        bool compact = false;
        core::ColorMatrix filter;
        QSizeF area;

        bool operator==(const Key &) const = default;
    };
    struct Kept
    {
        QImage image;
        std::optional<Key> key;
        QPoint origin;  // device position of the image's top-left pixel
    };
    Kept &keptFor(const QSize &pixels) const;
    static void draw(QPainter &painter, const QRectF &area, const State &state);

    // The screen and a running recording paint the panel at two sizes in turn:
    // one image each, so neither is redrawn or reallocated on every frame.
    mutable std::array<Kept, 2> m_kept;
    mutable int m_last = 0;
};

}  // namespace velmarine::studio
