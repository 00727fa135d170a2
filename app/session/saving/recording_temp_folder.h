#pragma once

#include <QString>

namespace velmarine::session {

// Temporary recordings begin with this, followed by the time in ms and ".mp4".
inline constexpr char kRecordingFilePrefix[] = "velmarine_";

// The private folder that temporary recordings are written into:
// "velmarine-<user id>" inside tempRoot, made with mode 0700. Only a real folder
// of this user is taken as it stands (its mode narrowed to 0700); when the name
// is held by anything else, a fresh folder with a unique name is made instead.
// Empty, with the reason in *error, when no folder can be made.
QString recordingTempFolder(const QString &tempRoot, QString *error);

// recordingTempFolder() inside the system's temporary location.
QString recordingTempFolder(QString *error);

}  // namespace velmarine::session
