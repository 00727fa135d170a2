#pragma once

#include <QWidget>

#include <QCoroTask>

#include <functional>

#include "app/studio/control_bar/control_bar_seams.h"

namespace velmarine::ui {
class ActionTile;
}  // namespace velmarine::ui

namespace velmarine::studio {

class EndCallButton;
class NextSpeakerButton;
class RecordButton;
class StudioScreenState;

// The strip along the bottom of the studio page: record, end call, next
// speaker (only while the teleprompter is shown), the camera and microphone
// tiles and More. It reads the model and the newest screen values each time the
// page refreshes.
class ControlBar final : public QWidget
{
    Q_OBJECT

public:
    ControlBar(StudioScreenState &screen, ControlBarSeams seams = {}, QWidget *parent = nullptr);

    void refresh();

    // The camera tile: toggles the camera, then shows the session's error or
    // the wrong-camera hint, read from the newest screen.
    QCoro::Task<> onCameraButton();
    // The end-call button: asks first; only a yes ends the call.
    QCoro::Task<> confirmEndCall();
    void openMoreSheet();

    RecordButton *recordButton() const { return m_record; }
    EndCallButton *endCallButton() const { return m_endCall; }
    NextSpeakerButton *nextSpeakerButton() const { return m_nextSpeaker; }
    ui::ActionTile *cameraTile() const { return m_camera; }
    ui::ActionTile *micTile() const { return m_mic; }
    ui::ActionTile *moreTile() const { return m_more; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    StudioScreenState &m_screen;
    const ControlBarSeams m_seams;
    RecordButton *m_record;
    EndCallButton *m_endCall;
    NextSpeakerButton *m_nextSpeaker;
    ui::ActionTile *m_camera;
    ui::ActionTile *m_mic;
    ui::ActionTile *m_more;
};

// The studio screen's control-bar maker, with the features it reaches.
std::function<QWidget *(StudioScreenState &)> controlBarMaker(ControlBarSeams seams = {});

}  // namespace velmarine::studio
