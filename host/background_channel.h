#pragma once

#include <QObject>

#include <memory>

#include "platform/channels/method_channel.h"

namespace velmarine::host {

// The host's background service on "velmarine/background". One per process,
// owned by the main window; its channel handler holds it weakly.
class BackgroundChannel : public QObject, public std::enable_shared_from_this<BackgroundChannel>
{
    Q_OBJECT
public:
    static constexpr char kChannelName[] = "velmarine/background";

    static std::shared_ptr<BackgroundChannel> create(channels::BinaryMessenger *messenger);

private:
    explicit BackgroundChannel(channels::BinaryMessenger *messenger);
    void installHandler();
    void handle(const channels::MethodCall &call, const std::shared_ptr<channels::MethodResult> &result);

    channels::MethodChannel m_channel;
};

}  // namespace velmarine::host
