/*
 * Plays the host side of a recording control in tests. A call on the recorder channel is stored
 * first, then answered from the script for its method or parked while frames are held; callsOf()
 * and methods() read that stored list afterwards. The same channel object carries traffic the
 * other way through interrupt() and hostCall(). testServices() bundles the clock, folders and
 * share that a control is built with.
 */
#include "tests/app/session/recording/recording_test_support.h"

#include <QDir>

#include "app/session/saving/recording_temp_folder.h"
#include "app/studio/stage/stage_capture.h"

namespace velmarine::testing {

using channels::MethodResponse;

void FakeRecordingHost::listenTo(session::RecordingControl &control)
{
    QObject::connect(&control, &session::SessionRecording::statusChanged,
                     [this](const QString &text) { statusText = text; });
    // Neither connection has a context object and both lambdas write to this host, so the host has
    // to outlive the control's last signal.
    QObject::connect(&control, &core::RecordingActions::changed, [this, &control] {
        if (control.recording())
            ++changesWhileRecording;
    });
}

ScriptedRecorder::ScriptedRecorder()
{
    channels::BinaryMessenger::link(&hostEnd, &appEnd);
    m_channel = std::make_unique<channels::MethodChannel>(&hostEnd, QStringLiteral("velmarine/mp4"));
    m_channel->setMethodCallHandler(
        [this](const channels::MethodCall &call, std::shared_ptr<channels::MethodResult> result) {
            m_calls.push_back(call);
            const auto answerWith = [&](const Answer &answer) {
                result->respond(answer ? answer(call) : MethodResponse::success(true));
            };
            // holdFrames is tested ahead of the frame script, so a held frame never reaches that
            // script and later gets a plain success(true).
            if (call.method == QLatin1String("start"))
                answerWith(start);
            else if (call.method == QLatin1String("frame") && holdFrames)
                m_heldFrames.push_back(result);
            else if (call.method == QLatin1String("frame"))
                answerWith(frame);
            else if (call.method == QLatin1String("stop"))
                answerWith(stop);
            else
                result->success(true);
        });
}

ScriptedRecorder::~ScriptedRecorder()
{
    // The handler captures this, and m_calls and m_heldFrames are destroyed before m_channel;
    // emptying it first keeps a late call off dead vectors.
    m_channel->setMethodCallHandler({});
}

std::vector<channels::MethodCall> ScriptedRecorder::callsOf(const QString &method) const
{
    std::vector<channels::MethodCall> out;
    for (const auto &call : m_calls)
        if (call.method == method)
            out.push_back(call);
    return out;
}

QStringList ScriptedRecorder::methods() const
{
    QStringList out;
    for (const auto &call : m_calls)
        out << call.method;
    return out;
}

void ScriptedRecorder::interrupt(channels::ChannelValue arguments)
{
    m_channel->invokeMethod(QStringLiteral("interrupted"), std::move(arguments));
}

QCoro::Task<channels::MethodResponse> ScriptedRecorder::hostCall(QString method, channels::ChannelValue arguments)
{
    return m_channel->call(std::move(method), std::move(arguments));
}

void ScriptedRecorder::releaseFrames()
{
    // Lowered before the loop, so a frame call arriving meanwhile does not grow the vector being
    // walked.
    holdFrames = false;
    for (const auto &result : m_heldFrames)
        result->success(true);
    m_heldFrames.clear();
}

QImage WidgetFrames::realRender(int longSide) const
{
    return studio::captureStage(m_stage, longSide);
}

session::RecordingControl::Services testServices(const RecordingFolders &folders,
                                                 std::shared_ptr<util::MonotonicClock> clock,
                                                 std::shared_ptr<KeptShare> share)
{
    // Copied out so that the folder callback does not refer back to the folders argument.
    const QString temporaryRoot = folders.temporary();
    QDir().mkpath(temporaryRoot);
    return session::RecordingControl::Services{
        std::move(clock),
        [temporaryRoot](QString *error) { return session::recordingTempFolder(temporaryRoot, error); },
        session::MoviesFolder(folders.movies()), std::move(share)};
}

}  // namespace velmarine::testing
