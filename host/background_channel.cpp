/*
 * Connects an object to its method channel and answers calls with not-implemented. create()
 * installs the handler after construction, because weak_from_this() gives a usable pointer only
 * once a shared_ptr owns the object.
 */
#include "host/background_channel.h"

namespace velmarine::host {

std::shared_ptr<BackgroundChannel> BackgroundChannel::create(channels::BinaryMessenger *messenger)
{
    // Uses new because std::make_shared cannot reach the private constructor.
    std::shared_ptr<BackgroundChannel> background(new BackgroundChannel(messenger));
    background->installHandler();
    return background;
}

BackgroundChannel::BackgroundChannel(channels::BinaryMessenger *messenger)
    : m_channel(messenger, QString::fromLatin1(kChannelName))
{
}

void BackgroundChannel::installHandler()
{
    std::weak_ptr<BackgroundChannel> weak = weak_from_this();
    m_channel.setMethodCallHandler(
        [weak](const channels::MethodCall &call, std::shared_ptr<channels::MethodResult> result) {
            // A call that arrives after the object is gone still gets an answer, false.
            if (auto self = weak.lock())
                self->handle(call, result);
            else
                result->success(false);
        });
}

void BackgroundChannel::handle(const channels::MethodCall &, const std::shared_ptr<channels::MethodResult> &result)
{
    // Background replacement is not built yet: every method answers not-implemented.
    result->notImplemented();
}

}  // namespace velmarine::host
