#pragma once

#include <memory>

#include "app/core/camera_background.h"
#include "platform/channels/method_channel.h"

namespace velmarine::looks {

class LooksModel;

// The looks' side of the background on the camera track: the chosen
// background of the look, and its hand-over to the host over
// "velmarine/background" ("set" with a blur level, a packaged picture's bytes
// or a painted scene as PNG; "stop" for none). UI thread only.
class NativeBackground final : public core::CameraBackground
{
    Q_OBJECT

public:
    static constexpr char kChannelName[] = "velmarine/background";

    NativeBackground(channels::BinaryMessenger *messenger, std::shared_ptr<const LooksModel> looks,
                     QObject *parent = nullptr);

    int chosenBackground() const override;
    QCoro::Task<> setNativeBackground(QString trackId, int background) override;
    QCoro::Task<> stopNativeBackground() override;

private:
    channels::MethodChannel m_channel;
    const std::shared_ptr<const LooksModel> m_looks;
};

}  // namespace velmarine::looks
