/*
 * Passes the chosen camera background to the host over a method channel. Setting a background
 * first turns the mode into a blur level or picture bytes, then sends these with the track id and
 * awaits the answer. The mode for no background takes the stop route instead. Both routes check
 * the response with the same helper, so a failed call leaves the coroutine as an exception. The
 * chosen mode itself is read from the shared looks model, whose change signal is passed on.
 */
#include "app/looks/backgrounds/native_background.h"

#include <QFile>

#include <stdexcept>

#include "app/looks/backgrounds/background_catalogue.h"
#include "app/looks/backgrounds/background_picture.h"
#include "app/looks/backgrounds/render_scene_to_png.h"
#include "app/looks/looks_model.h"

namespace velmarine::looks {

namespace {

// A channel answer that is no answer of the host's: the call itself failed.
void throwIfFailed(const channels::MethodResponse &response, const QString &method)
{
    switch (response.kind) {
    case channels::MethodResponse::Kind::success:
        return;
    case channels::MethodResponse::Kind::error:
        throw std::runtime_error(
            QStringLiteral("%1 failed: %2 %3").arg(method, response.code, response.message).toStdString());
    case channels::MethodResponse::Kind::notImplemented:
        throw std::runtime_error(QStringLiteral("no implementation of %1 on %2")
                                     .arg(method, QString::fromLatin1(NativeBackground::kChannelName))
                                     .toStdString());
    }
}

QByteArray packagedPicture(const QString &assetPath)
{
    QFile file(backgroundResourcePath(assetPath));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("cannot read %1").arg(assetPath).toStdString());
    return file.readAll();
}

}  // namespace

NativeBackground::NativeBackground(channels::BinaryMessenger *messenger, std::shared_ptr<const LooksModel> looks,
                                   QObject *parent)
    : core::CameraBackground(parent)
    , m_channel(messenger, QString::fromLatin1(kChannelName))
    , m_looks(std::move(looks))
{
    // Passes on each change signal of the model without checking that the background is what
    // changed. `looks` must not be null, as chosenBackground() dereferences it unchecked.
    connect(m_looks.get(), &LooksModel::changed, this, &core::CameraBackground::changed);
}

int NativeBackground::chosenBackground() const
{
    return int(m_looks->look().background());
}

QCoro::Task<> NativeBackground::setNativeBackground(QString trackId, int background)
{
    const auto mode = VirtualBackgroundMode(background);
    if (mode == VirtualBackgroundMode::none) {
        co_await stopNativeBackground();
        co_return;
    }
    // Soft blur gives 1 and strong blur 2; a 0 means that the mode needs a picture.
    const int blur = mode == VirtualBackgroundMode::blurSoft ? 1 : mode == VirtualBackgroundMode::blurStrong ? 2 : 0;
    // Stays default-constructed for the two blur modes; the "image" key is sent all the same.
    channels::ChannelValue picture;
    if (blur == 0) {
        const std::optional<QString> asset = backgroundAssetPath(mode);
        // Reading the packaged file and painting the scene can both throw, and this happens before
        // the call, so no "set" goes out without its picture.
        picture = asset ? packagedPicture(*asset) : renderSceneToPng(mode);
    }
    channels::ChannelMap arguments;
    arguments[QStringLiteral("trackId")] = trackId;
    arguments[QStringLiteral("image")] = picture;
    arguments[QStringLiteral("blur")] = blur;
    const channels::MethodResponse response = co_await m_channel.call(QStringLiteral("set"), std::move(arguments));
    // Must come before the value is looked at: only a successful response carries the host's
    // answer.
    throwIfFailed(response, QStringLiteral("set"));
    // Exactly true: configured and installed on that track.
    if (!(response.value == channels::ChannelValue(true)))
        throw std::runtime_error("camera track not found");
}

QCoro::Task<> NativeBackground::stopNativeBackground()
{
    const channels::MethodResponse response = co_await m_channel.call(QStringLiteral("stop"));
    // Only the failure of the call matters here; the value that "stop" returns is ignored.
    throwIfFailed(response, QStringLiteral("stop"));
}

}  // namespace velmarine::looks
