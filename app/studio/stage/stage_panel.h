#pragma once

#include <QPointer>
#include <QWidget>

#include <optional>

#include "app/core/speaker_card.h"
#include "app/core/video_view_source.h"
#include "app/studio/stage/stage_panel_painter.h"

namespace velmarine::core {
class StudioModel;
class StageLooks;
}  // namespace velmarine::core

namespace velmarine::studio {

// One cell of the stage: the person's video, or the background with their
// initials, under the look's colour filter, then the camera badge and the lower
// third; an unheld panel without a view shows the invitation to share the code.
// It holds the panel's values and hands them to its painter.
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
    // What the painter draws now: the panel's values, the model's look, the
    // palette and the newest frame.
    StagePanelPainter::State paintState() const;

    const core::StudioModel &m_model;
    const core::StageLooks &m_looks;
    const int m_slot;
    std::optional<core::SpeakerCard> m_speaker;
    QPointer<core::VideoViewSource> m_view;
    QMetaObject::Connection m_viewConnection;
    bool m_occupied = false;
    bool m_pressed = false;
    QColor m_cornerColour = Qt::transparent;
    StagePanelPainter m_painter;
};

}  // namespace velmarine::studio
