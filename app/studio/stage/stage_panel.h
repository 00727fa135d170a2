#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>

#include <array>
#include <optional>

#include "app/core/speaker_card.h"
#include "app/core/video_view_source.h"
#include "app/ui/paint/cached_overlay.h"

namespace velmarine::core {
class StudioModel;
struct StageLooks;
}  // namespace velmarine::core

namespace velmarine::studio {

// One cell of the stage: the person's video, or the background with their
// initials, under the look's colour filter, then the camera badge and the lower
// third; an unheld panel without a view shows the invitation to share the code.
// The picture goes through one offscreen image at the painter's device size, so
// the colour filter works per pixel and the rounded clip stays anti-aliased, on
// screen and in a capture alike. The rounded edges and the badge are kept as an
// image too: a recording paints every panel for every frame.
class StagePanel final : public QWidget
{
    Q_OBJECT

public:
    StagePanel(const core::StudioModel &model, const core::StageLooks &looks, int slot, QWidget *parent = nullptr);

    // Takes the panel's card, view (may be null) and whether someone holds it.
    void setPanel(const core::SpeakerCard &speaker, core::VideoViewSource *view, bool occupied);

    // What shows outside the rounded corners: the frame the panel sits on.
    void setCornerColor(const QColor &colour);

    int slot() const { return m_slot; }
    const std::optional<core::SpeakerCard> &speaker() const { return m_speaker; }
    core::VideoViewSource *videoView() const { return m_view; }
    bool occupied() const { return m_occupied; }
    bool isCompact() const;
    bool showsWaiting() const;

signals:
    void tapped(int slot);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void paintWaiting(QPainter &painter, const QRectF &box, bool compact);
    void drawWaitingForm(QPainter &painter, const QRectF &box, bool compact) const;
    void paintPicture(QPainter &painter, const QRectF &box, bool compact);
    void paintEdges(QPainter &painter, const QRectF &box) const;
    void paintBadge(QPainter &painter, const QRectF &box, bool compact) const;
    void paintLowerThird(QPainter &painter, const QRectF &box, bool compact) const;

    const core::StudioModel &m_model;
    const core::StageLooks &m_looks;
    const int m_slot;
    std::optional<core::SpeakerCard> m_speaker;
    QPointer<core::VideoViewSource> m_view;
    QMetaObject::Connection m_viewConnection;
    bool m_occupied = false;
    bool m_pressed = false;
    QColor m_cornerColour = Qt::transparent;
    // The filtered picture at a device size; current while nothing it shows
    // has changed: the panel's values and, with video, the frame.
    struct PictureBuffer
    {
        QImage image;
        qint64 frameKey = 0;
        bool current = false;
    };
    PictureBuffer &bufferFor(const QSize &pixels);
    std::array<PictureBuffer, 2> m_buffers;
    int m_lastBuffer = 0;
    // Edges and badge (or the whole waiting form), one per device size as the
    // picture buffers are.
    ui::CachedOverlay &overlayFor(const QPainter &painter, const QRectF &box);
    std::array<ui::CachedOverlay, 2> m_overlays;
    int m_lastOverlay = 0;
};

// Draws the image over the box with cover fit (fills it, crops the overflow,
// centred), mirrored left to right when asked.
void drawImageCover(QPainter &painter, const QRectF &box, const QImage &image, bool mirrored);

}  // namespace velmarine::studio
