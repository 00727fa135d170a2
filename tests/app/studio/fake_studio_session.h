#pragma once

#include <QMap>
#include <QPointer>
#include <QStringList>

#include <vector>

#include "app/core/call_actions.h"
#include "app/core/panel_pictures.h"
#include "app/core/recording_actions.h"
#include "app/core/stage_frame_source.h"
#include "app/core/studio_session_interface.h"

// Camera and call without a camera or a call: tests set what it shows and read
// what the page asked of it.
class FakeCallActions : public velmarine::core::CallActions
{
public:
    using CameraDevice = velmarine::core::CameraDevice;

    bool inCall() const override { return call; }
    bool offline() const override { return offlineFlag; }
    std::optional<QString> statusText() const override { return status; }
    QList<CameraDevice> cameras() const override { return cameraList; }
    std::optional<QString> chosenCameraId() const override { return chosenCamera; }

    QCoro::Task<> toggleCamera() override
    {
        ++cameraToggles;
        co_return;
    }
    QCoro::Task<> chooseCamera(QString deviceId) override
    {
        chosen.append(deviceId);
        co_return;
    }
    QCoro::Task<> endCall() override
    {
        ++endCalls;
        co_return;
    }
    QCoro::Task<> joinRoom(QString code) override
    {
        joins.append(code);
        co_return;
    }

    // Shown values.
    bool call = false;
    bool offlineFlag = false;
    std::optional<QString> status;
    QList<CameraDevice> cameraList;
    std::optional<QString> chosenCamera;

    // Requests seen.
    int cameraToggles = 0;
    QStringList chosen;
    int endCalls = 0;
    QStringList joins;
};

// The panels as the test sets them.
class FakePanelPictures : public velmarine::core::PanelPictures
{
public:
    using VideoViewSource = velmarine::core::VideoViewSource;

    int ownSlot() const override { return own; }
    bool slotHasVideo(int slot) const override { return slot == own || peers.contains(slot); }
    bool slotHasPeer(int slot) const override { return slot != own && peers.contains(slot); }
    VideoViewSource *videoViewForSlot(int slot) const override { return views.value(slot, nullptr); }
    void movePeerPanel(int from, int to) override { moves.push_back({from, to}); }

    int own = 0;
    QList<int> peers;
    QMap<int, VideoViewSource *> views;
    std::vector<std::pair<int, int>> moves;
};

// Recordings without a recorder: the test sets what they show and reads the
// presses and the stage handed over. A stop before quitting leaves them saving
// until the test says the save is done.
class FakeRecordingActions : public velmarine::core::RecordingActions
{
public:
    bool recording() const override { return running; }
    bool busy() const override { return running || saving; }
    std::optional<QString> lastRecordingText() const override { return lastRecording; }
    void setStageFrames(velmarine::core::StageFrameSource *source) override { frames = source; }
    QCoro::Task<> toggleRecording() override
    {
        ++toggles;
        co_return;
    }
    QCoro::Task<> stopBeforeQuit() override
    {
        ++quitStops;
        saving = running;
        running = false;
        co_return;
    }
    QCoro::Task<> shareLastRecording() override
    {
        ++shares;
        co_return;
    }

    bool running = false;
    bool saving = false;
    std::optional<QString> lastRecording;
    QPointer<velmarine::core::StageFrameSource> frames;
    int toggles = 0;
    int quitStops = 0;
    int shares = 0;
};

// A session made of the fakes; a test may put in a call of its own.
template<class Call = FakeCallActions>
class FakeSessionWith : public velmarine::core::StudioSessionInterface
{
public:
    velmarine::core::CallActions *callActions() override { return &call; }
    velmarine::core::PanelPictures *panelPictures() override { return &pictures; }
    velmarine::core::RecordingActions *recordingActions() override { return &recording; }

    Call call;
    FakePanelPictures pictures;
    FakeRecordingActions recording;
};
using FakeStudioSession = FakeSessionWith<>;
