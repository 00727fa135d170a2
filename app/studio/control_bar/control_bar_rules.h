#pragma once

#include <QList>
#include <QString>

#include <optional>

#include "app/core/call_actions.h"

namespace velmarine::studio {

inline const QString kWrongCameraHint = QStringLiteral(
    "Picture blank or the wrong camera? Open More, then choose your camera.");

// What the snack bar says after a camera toggle, from the session's values
// once it has ended: the session's error wins; otherwise the hint, when the
// camera is now on and there is a choice of cameras.
std::optional<QString> cameraHint(const std::optional<QString> &cameraError, const QList<core::CameraDevice> &cameras,
                                  bool cameraOn);

// The end-call question's body.
QString endCallMessage(bool recording);

// A camera's line in the More sheet: its label, or its 1-based place when the
// engine gave it none.
QString cameraRowLabel(const core::CameraDevice &camera, int index);

// The camera that carries the check mark: the chosen one, or the first when
// none is chosen; -1 when no camera matches.
int checkedCameraIndex(const QList<core::CameraDevice> &cameras, const std::optional<QString> &selectedId);

}  // namespace velmarine::studio
