/*
 * Pure decisions behind the control bar and the More sheet: they take plain values and return a
 * text or an index, without touching widgets or the session.
 */
#include "app/studio/control_bar/control_bar_rules.h"

namespace velmarine::studio {

std::optional<QString> cameraHint(const std::optional<QString> &cameraError, const QList<core::CameraDevice> &cameras,
                                  bool cameraOn)
{
    // An empty text would be a blank snack bar: treat it as no error.
    if (cameraError && !cameraError->isEmpty())
        return cameraError;
    // With a single camera there is nothing else to choose, so the hint needs at least two.
    if (cameraOn && cameras.size() >= 2)
        return kWrongCameraHint;
    return std::nullopt;
}

QString endCallMessage(bool recording)
{
    return recording ? QStringLiteral("Your recording will be stopped and saved. Then the call ends and your camera "
                                      "turns off.")
                     : QStringLiteral("The call ends and your camera turns off.");
}

QString cameraRowLabel(const core::CameraDevice &camera, int index)
{
    // The index counts from 0 and the label from 1: an unnamed camera at index 0 reads "Camera 1".
    return camera.label.isEmpty() ? QStringLiteral("Camera %1").arg(index + 1) : camera.label;
}

int checkedCameraIndex(const QList<core::CameraDevice> &cameras, const std::optional<QString> &selectedId)
{
    if (!selectedId)
        return cameras.isEmpty() ? -1 : 0;
    // The first match wins. A chosen id that is not in the list gives -1 and does not fall back to
    // the first camera, so no row is marked.
    for (qsizetype i = 0; i < cameras.size(); ++i)
        if (cameras[i].deviceId == *selectedId)
            return int(i);
    return -1;
}

}  // namespace velmarine::studio
