#include "host/background/background_channel.h"

#include <algorithm>
#include <climits>

#include "host/background/background_processor.h"
#include "host/recorder/channel_arguments.h"
#include "platform/rtc/media_stream_track.h"
#include "platform/rtc/rtc_engine.h"

namespace velmarine::host {

std::shared_ptr<BackgroundChannel> BackgroundChannel::create(channels::BinaryMessenger *messenger)
{
    return create(messenger, std::make_shared<BackgroundProcessor>(),
                  [](const QString &id) { return rtc::RtcEngine::shared().localTrack(id); });
}

std::shared_ptr<BackgroundChannel> BackgroundChannel::create(channels::BinaryMessenger *messenger,
                                                             std::shared_ptr<BackgroundProcessor> processor,
                                                             TrackLookup lookup)
{
    std::shared_ptr<BackgroundChannel> background(
        new BackgroundChannel(messenger, std::move(processor), std::move(lookup)));
    background->installHandler();
    return background;
}

BackgroundChannel::BackgroundChannel(channels::BinaryMessenger *messenger,
                                     std::shared_ptr<BackgroundProcessor> processor, TrackLookup lookup)
    : m_channel(messenger, QString::fromLatin1(kChannelName))
    , m_processor(std::move(processor))
    , m_lookup(std::move(lookup))
{
}

void BackgroundChannel::installHandler()
{
    std::weak_ptr<BackgroundChannel> weak = weak_from_this();
    m_channel.setMethodCallHandler(
        [weak](const channels::MethodCall &call, std::shared_ptr<channels::MethodResult> result) {
            if (auto self = weak.lock())
                self->handle(call, result);
            else
                result->success(false);
        });
}

void BackgroundChannel::handle(const channels::MethodCall &call, const std::shared_ptr<channels::MethodResult> &result)
{
    if (call.method == QLatin1String("set")) {
        result->success(set(call.arguments));
    } else if (call.method == QLatin1String("stop")) {
        stop();
        result->success(true);
    } else {
        result->notImplemented();
    }
}

bool BackgroundChannel::set(const channels::ChannelValue &arguments)
{
    // Arguments that are not a map read as an empty one: every key is null.
    const QString *trackId = arguments[QStringLiteral("trackId")].get<QString>();
    if (!trackId)
        return false;
    const std::shared_ptr<rtc::MediaStreamTrack> found = m_lookup ? m_lookup(*trackId) : nullptr;
    if (!found || !found->isLocal() || found->kind() != QLatin1String("video") || found->ended())
        return false;

    // Only the level's side of 0 and 2 matters: out-of-range numbers keep it.
    const std::int64_t level = ChannelArguments::truncatedInteger(arguments[QStringLiteral("blur")]).value_or(0);
    const int blur = int(std::clamp<std::int64_t>(level, INT_MIN, INT_MAX));
    const QByteArray *image = arguments[QStringLiteral("image")].get<QByteArray>();
    // Picture bytes that do not decode answer false, so the app hides the
    // camera rather than send it unchanged while a background seems on.
    if (!m_processor->configure(blur, image ? *image : QByteArray()))
        return false;

    const std::shared_ptr<rtc::MediaStreamTrack> current = m_track.lock();
    if (current == found)
        return true;
    // Removal waits for a frame in flight, so the processor is never inside
    // two tracks' frames at once.
    if (current)
        current->removeFrameProcessor(m_processor);
    m_track.reset();
    if (!found->addFrameProcessor(m_processor))
        return false;
    m_track = found;
    return true;
}

void BackgroundChannel::stop()
{
    if (const auto current = m_track.lock())
        current->removeFrameProcessor(m_processor);
    m_track.reset();
    m_processor->reset();
}

}  // namespace velmarine::host
