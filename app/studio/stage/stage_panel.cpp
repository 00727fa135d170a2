#include "app/studio/stage/stage_panel.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <cmath>

#include "app/core/stage_looks.h"
#include "app/core/studio_model.h"
#include "app/studio/stage/panel_avatar.h"
#include "app/studio/stage/stage_panel_rules.h"
#include "app/studio/stage/stage_style.h"
#include "app/ui/theme/app_fonts.h"
#include "app/ui/theme/app_palette.h"
#include "app/ui/theme/material_icon.h"

namespace velmarine::studio {

using namespace stage_style;

namespace {

// Device rows per band when a frame is scaled onto a panel (see drawImageCover).
constexpr int kCoverBandRows = 64;

}  // namespace

void drawImageCover(QPainter &painter, const QRectF &box, const QImage &image, bool mirrored)
{
    if (image.isNull() || box.isEmpty())
        return;
    const double scale = std::max(box.width() / image.width(), box.height() / image.height());
    const QSizeF shown(box.width() / scale, box.height() / scale);
    const QRectF source((image.width() - shown.width()) / 2, (image.height() - shown.height()) / 2, shown.width(),
                        shown.height());
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QTransform upright = painter.worldTransform();
    QTransform facing = upright;
    if (mirrored)
        facing = QTransform::fromTranslate(box.left() + box.right(), 0).scale(-1, 1) * upright;
    // The painter hands a scaled fill of more than about 96 device rows to a
    // thread pool; while a call is being recorded the machine is busy and
    // waiting for those threads costs more than the scaling. Bands of fewer
    // rows, each clipped, are scaled on this thread to the same pixels (they
    // overlap by a row, which an opaque frame does not show).
    const QTransform toDevice = painter.deviceTransform();
    const QTransform toLogical = toDevice.inverted();
    const QRectF rows = toDevice.mapRect(box);
    for (double y = std::floor(rows.top()); y < rows.bottom(); y += kCoverBandRows) {
        painter.save();
        painter.setWorldTransform(upright);
        painter.setClipRect(toLogical.mapRect(QRectF(rows.left() - 1, y, rows.width() + 2, kCoverBandRows + 1)),
                            Qt::IntersectClip);
        painter.setWorldTransform(facing);
        painter.drawImage(box, image, source);
        painter.restore();
    }
    painter.restore();
}

StagePanel::StagePanel(const core::StudioModel &model, const core::StageLooks &looks, int slot, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_looks(looks)
    , m_slot(slot)
{
    setObjectName(QStringLiteral("stagePanel%1").arg(slot));
    setCursor(Qt::PointingHandCursor);
}

void StagePanel::setPanel(const core::SpeakerCard &speaker, core::VideoViewSource *view, bool occupied)
{
    // The model may have changed the look, the theme or the lower thirds even
    // when this panel's own values did not: always repaint.
    m_speaker = speaker;
    m_occupied = occupied;
    for (PictureBuffer &buffer : m_buffers)
        buffer.current = false;
    for (ui::CachedOverlay &overlay : m_overlays)
        overlay.invalidate();
    if (view != m_view) {
        disconnect(m_viewConnection);
        m_view = view;
        if (view)
            m_viewConnection = connect(view, &core::VideoViewSource::frameChanged, this, qOverload<>(&QWidget::update));
    }
    update();
}

StagePanel::PictureBuffer &StagePanel::bufferFor(const QSize &pixels)
{
    // The screen and a running recording paint the panel at two sizes in turn:
    // one buffer each, so neither is reallocated on every frame.
    for (int i = 0; i < int(m_buffers.size()); ++i) {
        if (m_buffers[i].image.size() == pixels) {
            m_lastBuffer = i;
            return m_buffers[i];
        }
    }
    m_lastBuffer = (m_lastBuffer + 1) % int(m_buffers.size());
    PictureBuffer &buffer = m_buffers[m_lastBuffer];
    buffer.image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    buffer.current = false;
    return buffer;
}

ui::CachedOverlay &StagePanel::overlayFor(const QPainter &painter, const QRectF &box)
{
    for (int i = 0; i < int(m_overlays.size()); ++i) {
        if (m_overlays[i].holds(painter, box)) {
            m_lastOverlay = i;
            return m_overlays[i];
        }
    }
    m_lastOverlay = (m_lastOverlay + 1) % int(m_overlays.size());
    return m_overlays[m_lastOverlay];
}

void StagePanel::setCornerColor(const QColor &colour)
{
    m_cornerColour = colour;
}

bool StagePanel::isCompact() const
{
    return isCompactPanel(size());
}

bool StagePanel::showsWaiting() const
{
    return showsWaitingForm(m_occupied, m_view != nullptr);
}

void StagePanel::paintEvent(QPaintEvent *)
{
    if (!m_speaker)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = rect();
    const bool compact = isCompact();
    if (showsWaiting())
        paintWaiting(painter, box, compact);
    else
        paintPicture(painter, box, compact);
}

void StagePanel::paintWaiting(QPainter &painter, const QRectF &box, bool compact)
{
    overlayFor(painter, box).paint(painter, box, 0, [this, box, compact](QPainter &p) {
        drawWaitingForm(p, box, compact);
    });
}

void StagePanel::drawWaitingForm(QPainter &painter, const QRectF &box, bool compact) const
{
    QPainterPath outline;
    outline.addRoundedRect(box, kPanelRadius, kPanelRadius);
    painter.save();
    painter.setClipPath(outline);
    core::paintDiagonalGradient(painter, box, m_looks.backgroundGradient(m_model));
    painter.restore();

    const double iconSize = compact ? kWaitingIconCompact : kWaitingIcon;
    const QFont title = ui::appFont(compact ? kWaitingTitleCompact : kWaitingTitle, 800);
    const QFont caption = ui::appFont(compact ? kWaitingCaptionCompact : kWaitingCaption, 600);
    const double titleH = QFontMetricsF(title).height();
    const double captionH = QFontMetricsF(caption).height();
    const double gap = compact ? 2 : 6;
    const double total = iconSize + gap + titleH + captionH;
    double y = box.center().y() - total / 2;
    ui::paintMaterialIcon(painter, QRectF(box.center().x() - iconSize / 2, y, iconSize, iconSize),
                          QStringLiteral("person_add"), Qt::white);
    y += iconSize + gap;
    painter.setPen(Qt::white);
    painter.setFont(title);
    painter.drawText(QRectF(box.left(), y, box.width(), titleH), Qt::AlignCenter, QStringLiteral("Waiting for guest"));
    y += titleH;
    painter.setFont(caption);
    painter.setPen(ui::withOpacity(Qt::white, 0.85));
    painter.drawText(QRectF(box.left(), y, box.width(), captionH), Qt::AlignCenter,
                     QStringLiteral("Share your room code"));
}

void StagePanel::paintPicture(QPainter &painter, const QRectF &box, bool compact)
{
    // The picture is drawn at the size and place it takes on the device
    // (screen or a scaled capture), aligned to whole device pixels: filtering
    // costs one pass over the pixels shown, and putting it on the stage is a
    // plain copy. Without live video the filtered picture is kept until the
    // panel's values or size change.
    const QTransform device = painter.deviceTransform();
    const QRectF shown = device.mapRect(box);
    const QPoint origin(int(std::lround(shown.left())), int(std::lround(shown.top())));
    const QSize pixels(std::max(1, int(std::lround(shown.right())) - origin.x()),
                       std::max(1, int(std::lround(shown.bottom())) - origin.y()));
    PictureBuffer &buffer = bufferFor(pixels);
    const QImage frame = m_view ? m_view->currentFrame() : QImage();
    if (!buffer.current || buffer.frameKey != frame.cacheKey()) {
        {
            QPainter content(&buffer.image);
            content.setRenderHint(QPainter::Antialiasing);
            content.scale(pixels.width() / box.width(), pixels.height() / box.height());
            const QRectF area(QPointF(0, 0), box.size());
            if (!frame.isNull()) {
                drawImageCover(content, area, frame, m_view->mirrored());
            } else {
                m_looks.paintBackground(content, area, m_model);
                PanelAvatar(m_speaker->initials(), compact ? kAvatarSizeCompact : kAvatarSize)
                    .paint(content, area.center());
            }
        }
        m_looks.colorFilter(m_model).apply(buffer.image);
        buffer.frameKey = frame.cacheKey();
        buffer.current = true;
    }
    painter.save();
    // Device pixel = origin + buffer pixel, whatever the painter's scale.
    painter.setWorldTransform(QTransform::fromTranslate(origin.x(), origin.y()) * device.inverted()
                              * painter.worldTransform());
    painter.drawImage(QPointF(0, 0), buffer.image);
    painter.restore();

    // The palette's border and the frame colour follow the theme as it animates.
    const QColor border = ui::AppPalette::of(this).border;
    const quint64 look = (quint64(m_cornerColour.rgba()) << 32) | border.rgba();
    overlayFor(painter, box).paint(painter, box, look, [this, box, compact](QPainter &p) {
        paintEdges(p, box);
        paintBadge(p, box, compact);
    });
    paintLowerThird(painter, box, compact);
}

void StagePanel::paintEdges(QPainter &painter, const QRectF &box) const
{
    // The rounded corners: the frame's colour over what lies outside them.
    QPainterPath corners;
    corners.addRect(box);
    QPainterPath rounded;
    rounded.addRoundedRect(box, kPanelRadius, kPanelRadius);
    painter.fillPath(corners.subtracted(rounded), m_cornerColour);

    const bool speaking = m_speaker->speaking();
    const double border = speaking ? kSpeakingBorderWidth : kBorderWidth;
    const QColor borderColour = speaking ? QColor::fromRgba(m_speaker->color()) : ui::AppPalette::of(this).border;
    const QRectF inner = box.adjusted(border / 2, border / 2, -border / 2, -border / 2);
    painter.setPen(QPen(borderColour, border));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(inner, kPanelRadius - border / 2, kPanelRadius - border / 2);
}

void StagePanel::paintBadge(QPainter &painter, const QRectF &box, bool compact) const
{
    const bool speaking = m_speaker->speaking();
    const QString text = panelBadgeText(m_slot, speaking);
    const QFont font = ui::appFont(compact ? kBadgeFontCompact : kBadgeFont, kBadgeWeight);
    const QFontMetricsF metrics(font);
    const double margin = compact ? kBadgeMarginCompact : kBadgeMargin;
    const QSizeF size(metrics.horizontalAdvance(text) + 2 * kBadgePaddingH, metrics.height() + 2 * kBadgePaddingV);
    const QRectF pill(box.right() - margin - size.width(), box.top() + margin, size.width(), size.height());
    painter.setPen(Qt::NoPen);
    painter.setBrush(speaking ? kBadgeSpeakingFill : kBadgeFill);
    painter.drawRoundedRect(pill, pill.height() / 2, pill.height() / 2);
    painter.setPen(speaking ? kBadgeSpeakingText : kBadgeText);
    painter.setFont(font);
    painter.drawText(pill, Qt::AlignCenter, text);
}

void StagePanel::paintLowerThird(QPainter &painter, const QRectF &box, bool compact) const
{
    if (!m_model.showLowerThirds() || !m_looks.lowerThird)
        return;
    const core::LowerThirdPlate plate = m_looks.lowerThird(m_model, *m_speaker, compact);
    if (plate.size.isEmpty() || !plate.paint)
        return;
    const double left = compact ? kLowerThirdCompact : kLowerThirdLeft;
    const double right = compact ? kLowerThirdCompact : kLowerThirdRight;
    const double bottom = compact ? kLowerThirdCompact : kLowerThirdBottom;
    const QSizeF room(box.width() - left - right, box.height() - bottom);
    if (room.isEmpty())
        return;
    // Scaled down to fit, never up.
    const double scale = std::min({1.0, room.width() / plate.size.width(), room.height() / plate.size.height()});
    painter.save();
    painter.translate(box.left() + left, box.bottom() - bottom - plate.size.height() * scale);
    painter.scale(scale, scale);
    plate.paint(painter);
    painter.restore();
}

void StagePanel::mousePressEvent(QMouseEvent *event)
{
    m_pressed = event->button() == Qt::LeftButton;
}

void StagePanel::mouseReleaseEvent(QMouseEvent *event)
{
    const bool tap = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    m_pressed = false;
    if (tap)
        emit tapped(m_slot);
}

}  // namespace velmarine::studio
