#pragma once

#include <QString>

#include <functional>
#include <memory>

#include "platform/channels/method_channel.h"

namespace velmarine::rtc {
class MediaStreamTrack;
}

namespace velmarine::host {

class BackgroundProcessor;

// The host's background service on "velmarine/background": "set" configures
// the one processor and installs it on a local camera track (moving it from
// the track it was on), "stop" takes it off and back to pass-through. One per
// process, owned by the main window; its channel handler holds it weakly.
// Runs on the main thread.
class BackgroundChannel : public std::enable_shared_from_this<BackgroundChannel>
{
public:
    static constexpr char kChannelName[] = "velmarine/background";

    // The engine's live local track by id; null when there is none (or no registry).
    using TrackLookup = std::function<std::shared_ptr<rtc::MediaStreamTrack>(const QString &id)>;

    static std::shared_ptr<BackgroundChannel> create(channels::BinaryMessenger *messenger);
    // With a processor and a track registry of the caller's (tests).
    static std::shared_ptr<BackgroundChannel> create(channels::BinaryMessenger *messenger,
                                                     std::shared_ptr<BackgroundProcessor> processor,
                                                     TrackLookup lookup);

    const std::shared_ptr<BackgroundProcessor> &processor() const { return m_processor; }
    // The track the processor is on; null when none or when it has gone.
    std::shared_ptr<rtc::MediaStreamTrack> track() const { return m_track.lock(); }

private:
    BackgroundChannel(channels::BinaryMessenger *messenger, std::shared_ptr<BackgroundProcessor> processor,
                      TrackLookup lookup);
    void installHandler();
    void handle(const channels::MethodCall &call, const std::shared_ptr<channels::MethodResult> &result);
    bool set(const channels::ChannelValue &arguments);
    void stop();

    channels::MethodChannel m_channel;
    const std::shared_ptr<BackgroundProcessor> m_processor;
    const TrackLookup m_lookup;
    std::weak_ptr<rtc::MediaStreamTrack> m_track;
};

}  // namespace velmarine::host
