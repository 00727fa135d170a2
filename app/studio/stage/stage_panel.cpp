/*
 * Shows one speaker slot and reports taps on it. setPanel stores the speaker, the video view and
 * the occupancy; each paint then gathers these with the model, looks and palette into one state in
 * paintState and hands it to m_painter. New video frames only request a repaint, and the frame
 * itself is fetched while painting.
 */
#include "app/studio/stage/stage_panel.h"

#include <QMouseEvent>
#include <QPainter>

#include "app/core/stage_background.h"
#include "app/core/stage_looks.h"
#include "app/core/studio_model.h"
#include "app/studio/stage/stage_panel_rules.h"
#include "app/ui/theme/app_palette.h"

namespace velmarine::studio {

// The model and looks are kept as references and read at every paint, so both must outlive the
// panel.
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
    if (view != m_view) {
        // Without this, a view that was replaced would go on repainting the panel with each of its
        // frames.
        disconnect(m_viewConnection);
        m_view = view;
        if (view)
            m_viewConnection = connect(view, &core::VideoViewSource::frameChanged, this, qOverload<>(&QWidget::update));
    }
    update();
}

void StagePanel::setCornerColor(const QColor &colour)
{
    // Requests no repaint: the boundary calls this from its own paint event, before this panel's
    // turn.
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

// Needs a speaker to be set, as it dereferences m_speaker unchecked; paintEvent tests that first.
StagePanelPainter::State StagePanel::paintState() const
{
    const core::SpeakerCard &speaker = *m_speaker;
    const bool compact = isCompact();
    const core::StageBackground &background = m_looks.background(m_model);
    StagePanelPainter::State state;
    state.waiting = showsWaiting();
    // The waiting form needs just the gradient and the compact flag; picture, edges, badge and
    // plate keep their defaults.
    if (state.waiting) {
        state.waitingForm = {.gradient = background.gradientColors(), .compact = compact};
        return state;
    }
    const QImage frame = m_view ? m_view->currentFrame() : QImage();
    // A frame that is not null can only have come from m_view, so the null test also guards the
    // mirrored() call. A null frame makes the picture fall back to background and initials.
    state.picture = {.frame = frame,
                     .mirrored = !frame.isNull() && m_view->mirrored(),
                     .background = &background,
                     .initials = speaker.initials(),
                     .compact = compact,
                     .filter = m_looks.colorFilter(m_model)};
    // The palette's border and the frame colour follow the theme as it animates.
    state.edges = {.corner = m_cornerColour,
                   .border = ui::AppPalette::of(this).border,
                   .speaking = speaker.speaking(),
                   .speakerColor = QColor::fromRgba(speaker.color())};
    state.badge = {.slot = m_slot, .speaking = speaker.speaking(), .compact = compact};
    // Both the stage-wide switch and the speaker's own must be on, otherwise the lower third and
    // its plate keep their defaults.
    if (m_model.showLowerThirds() && speaker.showLowerThird()) {
        state.lowerThird = m_looks.lowerThird(m_model);
        state.plate = {.name = speaker.name(),
                       .title = speaker.title(),
                       .initials = speaker.initials(),
                       .brandColor = m_model.settings().brandColor(),
                       .compact = compact};
    }
    return state;
}

void StagePanel::paintEvent(QPaintEvent *)
{
    // Until the first setPanel there is nothing to show, so the widget paints nothing.
    if (!m_speaker)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    m_painter.paint(painter, rect(), paintState());
}

void StagePanel::mousePressEvent(QMouseEvent *event)
{
    // Another button pressed while the left one is held clears the flag, which cancels the tap.
    m_pressed = event->button() == Qt::LeftButton;
}

void StagePanel::mouseReleaseEvent(QMouseEvent *event)
{
    // A tap needs press and release of the left button, with the release still inside the panel;
    // dragging out before letting go emits nothing.
    const bool tap = m_pressed && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
    // Cleared before the signal, so a slot that runs at once finds no press pending.
    m_pressed = false;
    if (tap)
        emit tapped(m_slot);
}

}  // namespace velmarine::studio
