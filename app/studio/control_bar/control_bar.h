#pragma once

#include <QPointer>
#include <QWidget>

#include <QCoroTask>

#include <memory>

#include "app/core/beauty_switch.h"
#include "app/core/call_actions.h"
#include "app/core/recording_actions.h"
#include "app/core/teleprompter_controls.h"

namespace velmarine::core {
class StudioModel;
}  // namespace velmarine::core
namespace velmarine::ui {
class ActionTile;
class CircleActionButton;
}  // namespace velmarine::ui

namespace velmarine::studio {

class RecordButton;

// The strip along the bottom of the studio page: record, end call, next
// speaker (only while the teleprompter is shown), the camera and microphone
// tiles and More. It refreshes itself on every notification of the model, of
// the session's parts and of the teleprompter it holds (any may be null), and
// shows how each stop of a recording ended.
class ControlBar final : public QWidget
{
    Q_OBJECT

public:
    ControlBar(core::StudioModel &model, core::CallActions *call, core::RecordingActions *recording,
               QWidget *parent = nullptr);

    void refresh();
    // The teleprompter that "Next speaker" shows with and advances; none: the
    // button stays hidden.
    void setTeleprompter(core::TeleprompterControls *teleprompter);

    // The camera tile: toggles the camera, then shows the session's error or
    // the wrong-camera hint, read when the toggle has ended.
    QCoro::Task<> onCameraButton();
    // The end-call button: asks first; only a yes ends the call.
    QCoro::Task<> confirmEndCall();
    void openMoreSheet();
    // What the More sheet's beauty row flips; without it the row does nothing.
    void setBeautySwitch(std::shared_ptr<core::BeautySwitch> beauty) { m_beauty = std::move(beauty); }
    // A saved recording: a snack bar that offers Share; otherwise the
    // "Recording problem" dialog.
    void showRecordingOutcome(const core::RecordingStopOutcome &outcome);
    // A line the user should hear of at once, from the recordings or the call.
    void showNotice(const QString &message);

    RecordButton *recordButton() const { return m_record; }
    ui::CircleActionButton *endCallButton() const { return m_endCall; }
    ui::CircleActionButton *nextSpeakerButton() const { return m_nextSpeaker; }
    ui::ActionTile *cameraTile() const { return m_camera; }
    ui::ActionTile *micTile() const { return m_mic; }
    ui::ActionTile *moreTile() const { return m_more; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    core::StudioModel &m_model;
    const QPointer<core::CallActions> m_call;
    std::shared_ptr<core::BeautySwitch> m_beauty;
    const QPointer<core::RecordingActions> m_recording;
    QPointer<core::TeleprompterControls> m_teleprompter;
    RecordButton *m_record;
    ui::CircleActionButton *m_endCall;
    ui::CircleActionButton *m_nextSpeaker;
    ui::ActionTile *m_camera;
    ui::ActionTile *m_mic;
    ui::ActionTile *m_more;
};

}  // namespace velmarine::studio
