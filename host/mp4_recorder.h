#pragma once

#include <QObject>

#include <memory>

#include "platform/channels/method_channel.h"

namespace velmarine::host {

// The host's recording service on "velmarine/mp4". One per process, owned by
// the main window; its channel handler holds it weakly.
class Mp4Recorder : public QObject, public std::enable_shared_from_this<Mp4Recorder>
{
    Q_OBJECT
public:
    static constexpr char kChannelName[] = "velmarine/mp4";

    static std::shared_ptr<Mp4Recorder> create(channels::BinaryMessenger *messenger);

private:
    explicit Mp4Recorder(channels::BinaryMessenger *messenger);
    void installHandler();
    void handle(const channels::MethodCall &call, const std::shared_ptr<channels::MethodResult> &result);

    channels::MethodChannel m_channel;
};

}  // namespace velmarine::host
