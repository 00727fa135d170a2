#pragma once

#include <QMap>
#include <QStringList>

#include <vector>

#include "app/core/studio_session_interface.h"

// A session without camera or call: tests set what it shows and read what the
// screen asked of it.
class FakeStudioSession : public velmarine::core::StudioSessionInterface
{
public:
    using CameraDevice = velmarine::core::CameraDevice;
    using VideoViewSource = velmarine::core::VideoViewSource;
    using WidgetKey = velmarine::studio::WidgetKey;

    QCoro::Task<> initRenderers() override { co_return; }
    QCoro::Task<> onResumed() override { co_return; }
    void dispose() override { }

    bool offline() const override { return offlineFlag; }
    std::optional<QString> lastRecordingText() const override { return lastRecording; }
    std::optional<QString> statusText() const override { return status; }
    QList<CameraDevice> cameras() const override { return cameraList; }
    std::optional<QString> chosenCameraId() const override { return chosenCamera; }
    bool inCall() const override { return call; }
    int ownSlot() const override { return own; }
    bool slotHasVideo(int slot) const override { return slot == own || peers.contains(slot); }
    bool slotHasPeer(int slot) const override { return slot != own && peers.contains(slot); }
    VideoViewSource *videoViewForSlot(int slot) const override { return views.value(slot, nullptr); }

    QCoro::Task<> shareLastRecording() override
    {
        ++shares;
        co_return;
    }
    void movePeerPanel(int from, int to) override { moves.push_back({from, to}); }
    QCoro::Task<> toggleRecording(WidgetKey stageKey, QPointer<QWidget> context) override
    {
        recordKeys.push_back(stageKey);
        recordContexts.push_back(context);
        co_return;
    }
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
    bool offlineFlag = false;
    std::optional<QString> lastRecording;
    std::optional<QString> status;
    QList<CameraDevice> cameraList;
    std::optional<QString> chosenCamera;
    bool call = false;
    int own = 0;
    QList<int> peers;
    QMap<int, VideoViewSource *> views;

    // Requests seen.
    int shares = 0;
    std::vector<std::pair<int, int>> moves;
    std::vector<WidgetKey> recordKeys;
    std::vector<QPointer<QWidget>> recordContexts;
    int cameraToggles = 0;
    QStringList chosen;
    int endCalls = 0;
    QStringList joins;
};
