#pragma once

#include <QImage>
#include <QPointer>
#include <QStringList>
#include <QTemporaryDir>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

#include "app/core/stage_frame_source.h"
#include "app/core/studio_model.h"
#include "app/session/recording/recording_control.h"
#include "platform/channels/binary_messenger.h"
#include "platform/channels/method_channel.h"

namespace velmarine::testing {

// The session as the recording control sees it: the sound sources it asks
// about, with answers set by the test, and what it hears of a control.
class FakeRecordingHost final : public session::RecordingControl::AudioSources
{
public:
    explicit FakeRecordingHost(const QString &preferenceFile)
        : studioModel(preferenceFile)
    {
    }

    bool hasLocalStream() const override { return localStream; }
    bool hasConnectedLink() const override { return connectedLink; }
    QCoro::Task<> warmUpMicrophone() override
    {
        ++microphoneWarmUps;
        co_return;
    }

    // Keeps the control's status text, and counts the changes it reports while
    // a recording runs (those keep the session's screen awake).
    void listenTo(session::RecordingControl &control);

    core::StudioModel studioModel;
    bool localStream = true;
    bool connectedLink = false;
    int microphoneWarmUps = 0;
    QString statusText;
    int changesWhileRecording = 0;
};

// A recorder on the host end of a linked messenger pair whose answers the test
// scripts; it keeps every call it was sent.
class ScriptedRecorder
{
public:
    using Answer = std::function<channels::MethodResponse(const channels::MethodCall &call)>;

    ScriptedRecorder();
    ~ScriptedRecorder();

    // Calls of one method, in order.
    std::vector<channels::MethodCall> callsOf(const QString &method) const;
    QStringList methods() const;
    // Sends "interrupted" to the app, as the host does after it closed the file.
    void interrupt(channels::ChannelValue arguments = {});
    // The same from the host's side as a call whose answer the test awaits.
    QCoro::Task<channels::MethodResponse> hostCall(QString method, channels::ChannelValue arguments = {});
    // The app's end of the messenger: a control made on it runs the recorder channel there.
    channels::BinaryMessenger *app() { return &appEnd; }

    // Answers by method; unset ones answer success(true). A "frame" answer that
    // is empty is held back until release() (a capture in flight).
    Answer start;
    Answer frame;
    Answer stop;
    bool holdFrames = false;
    void releaseFrames();

    channels::BinaryMessenger hostEnd;
    channels::BinaryMessenger appEnd;

private:
    std::unique_ptr<channels::MethodChannel> m_channel;
    std::vector<channels::MethodCall> m_calls;
    std::vector<std::shared_ptr<channels::MethodResult>> m_heldFrames;
};

// Where a test's recordings go.
struct RecordingFolders
{
    QTemporaryDir dir;
    QString temporary() const { return dir.filePath(QStringLiteral("tmp")); }
    QString movies() const { return dir.filePath(QStringLiteral("Videos/Velmarine")); }
};

class KeptShare final : public desktop::RecordingShare
{
public:
    QCoro::Task<bool> share(QStringList files) override
    {
        shared.push_back(files);
        co_return shows;
    }
    std::vector<QStringList> shared;
    bool shows = true;  // false: nothing on the desktop can show the files
};

// Any widget as the stage: rendered as the studio's stage is, letterboxed in
// black. A test may put its own renders in; realRender() is the widget's.
class WidgetFrames final : public core::StageFrameSource
{
public:
    explicit WidgetFrames(QWidget *stage)
        : m_stage(stage)
    {
    }

    QSize logicalSize() const override { return m_stage ? m_stage->size() : QSize(); }
    QImage render(int longSide) const override { return renderWith ? renderWith(longSide) : realRender(longSide); }
    QColor frameColor() const override { return Qt::black; }

    QImage realRender(int longSide) const;

    std::function<QImage(int longSide)> renderWith;

private:
    QPointer<QWidget> m_stage;
};

// Services for tests: the given clock, the folders, and the share.
session::RecordingControl::Services testServices(const RecordingFolders &folders,
                                                 std::shared_ptr<util::MonotonicClock> clock,
                                                 std::shared_ptr<KeptShare> share);

}  // namespace velmarine::testing
