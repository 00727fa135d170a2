/*
 * Takes the app's recording calls from the channel, checks their arguments on the calling thread
 * and posts the work to the recorder's queue. There begin(), appendFrame() and stopTask() read and
 * change the recording state, so that state needs no lock. A start passes the busy check and the
 * microphone permission before it reaches begin(). Mute is the exception: it acts on the
 * microphone ring at once. Each result travels with its task and is answered where the outcome is
 * known.
 */
#include "host/recorder/mp4_recorder.h"

#include "host/recorder/channel_arguments.h"

namespace velmarine::host {

using channels::ChannelValue;
using channels::MethodCall;

std::shared_ptr<Mp4Recorder> Mp4Recorder::create(channels::BinaryMessenger *messenger, RecorderServices services)
{
    std::shared_ptr<Mp4Recorder> recorder(new Mp4Recorder(messenger, std::move(services)));
    // The handler needs weak_from_this(), which is empty until a shared_ptr owns the object, so it
    // cannot be installed from the constructor.
    recorder->installHandler();
    return recorder;
}

Mp4Recorder::Mp4Recorder(channels::BinaryMessenger *messenger, RecorderServices services)
    : m_channel(messenger, QString::fromLatin1(kChannelName))
    , m_services(std::move(services))
    , m_mic(std::make_shared<RingSource>())
    , m_remote(std::make_shared<RingSource>())
    , m_queue(kQueueLabel, m_services.clock)
{
}

Mp4Recorder::~Mp4Recorder() = default;

void Mp4Recorder::installHandler()
{
    std::weak_ptr<Mp4Recorder> weak = weak_from_this();
    // A call that arrives after the recorder is gone stays unanswered.
    m_channel.setMethodCallHandler([weak](const MethodCall &call, std::shared_ptr<channels::MethodResult> result) {
        if (auto self = weak.lock())
            self->handle(call, result);
    });
}

// Start, frame and stop share one queue, so a stop is not handled in the middle of a frame.
void Mp4Recorder::handle(const MethodCall &call, const Result &result)
{
    if (call.method == QLatin1String("start"))
        startCall(call.arguments, result);
    else if (call.method == QLatin1String("frame"))
        frameCall(call, result);
    else if (call.method == QLatin1String("mute"))
        muteCall(call.arguments, result);
    else if (call.method == QLatin1String("stop"))
        m_queue.post([this, result] { stopTask(result); });
    else
        result->notImplemented();
}

void Mp4Recorder::startCall(const ChannelValue &arguments, const Result &result)
{
    const auto start = ChannelArguments::start(arguments);
    if (!start) {
        result->error(QStringLiteral("bad_args"), QStringLiteral("start needs path, width and height"));
        return;
    }
    // The encoded size is even: the lowest bit is cleared (1281 gives 1280).
    const StartRequest request{start->path, start->width & ~std::int64_t{1}, start->height & ~std::int64_t{1},
                               start->fps, start->audio};
    m_queue.post([this, request, result] { startOnQueue(request, result); });
}

// The busy check comes first, so a second start during a recording does not ask for the
// microphone. Audio "none" goes straight to begin() and works even where the microphone is denied.
void Mp4Recorder::startOnQueue(const StartRequest &request, const Result &result)
{
    if (m_recording) {
        result->error(QStringLiteral("busy"), QStringLiteral("Already recording"));
        return;
    }
    if (request.audio == QLatin1String("none")) {
        begin(request, result);
        return;
    }
    const auto micDenied = [](const Result &r) {
        r->error(QStringLiteral("mic_denied"),
                 QStringLiteral("Microphone access is off. Turn it on in your desktop's Settings > Privacy > "
                                "Microphone."));
    };
    switch (m_services.microphone->status()) {
    case MicrophonePermission::Status::authorised:
        beginIfIdle(request, result);
        return;
    case MicrophonePermission::Status::denied:
    case MicrophonePermission::Status::restricted:
        micDenied(result);
        return;
    // Not decided yet: the request below carries on from here, and the queue is free for other
    // calls until the user answers.
    case MicrophonePermission::Status::notDetermined:
        break;
    }
    std::weak_ptr<Mp4Recorder> weak = weak_from_this();
    m_services.microphone->request([weak, request, result, micDenied](bool granted) {
        const auto self = weak.lock();
        if (!self)
            return;
        Mp4Recorder *recorder = self.get();
        // The answer may come on any thread, so it goes back to the queue before m_recording is
        // read.
        recorder->m_queue.post([recorder, request, result, granted, micDenied] {
            if (granted)
                recorder->beginIfIdle(request, result);
            else
                micDenied(result);
        });
    });
}

void Mp4Recorder::beginIfIdle(const StartRequest &request, const Result &result)
{
    // Another "start" may have begun while this one waited for the microphone.
    if (m_recording) {
        result->error(QStringLiteral("busy"), QStringLiteral("Already recording"));
        return;
    }
    begin(request, result);
}

void Mp4Recorder::frameCall(const MethodCall &call, const Result &result)
{
    auto frame = ChannelArguments::frame(call.arguments, call.attachment);
    if (!frame) {
        // An unreadable frame is answered with false, not an error, and does not reach the dropped
        // count.
        result->success(false);
        return;
    }
    // The task holds the pixels until it ends: the sender's frame is read
    // there, on the queue, and never copied on this thread.
    m_queue.post(
        [this, frame = std::move(*frame), result] { result->success(appendFrame(frame.pixels, frame.w, frame.h)); });
}

void Mp4Recorder::muteCall(const ChannelValue &arguments, const Result &result)
{
    const bool muted = ChannelArguments::muted(arguments);
    // begin() unmutes the ring, so a mute sent before a recording starts does not carry into it.
    // Clearing matters because the mixer runs 0.25 s behind: sound captured just before the mute
    // would otherwise still be written.
    m_mic->setMuted(muted);
    if (muted)
        m_mic->clear();
    result->success(true);
}

}  // namespace velmarine::host
