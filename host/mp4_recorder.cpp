#include "mp4_recorder.h"

namespace velmarine::host {

std::shared_ptr<Mp4Recorder> Mp4Recorder::create(channels::BinaryMessenger *messenger)
{
    std::shared_ptr<Mp4Recorder> recorder(new Mp4Recorder(messenger));
    recorder->installHandler();
    return recorder;
}

Mp4Recorder::Mp4Recorder(channels::BinaryMessenger *messenger)
    : m_channel(messenger, QString::fromLatin1(kChannelName))
{
}

void Mp4Recorder::installHandler()
{
    std::weak_ptr<Mp4Recorder> weak = weak_from_this();
    // A call that arrives after the recorder is gone stays unanswered.
    m_channel.setMethodCallHandler([weak](const channels::MethodCall &call, std::shared_ptr<channels::MethodResult> result) {
        if (auto self = weak.lock())
            self->handle(call, result);
    });
}

void Mp4Recorder::handle(const channels::MethodCall &, const std::shared_ptr<channels::MethodResult> &result)
{
    // Recording is not built yet: every method answers not-implemented.
    result->notImplemented();
}

}  // namespace velmarine::host
