#pragma once

#include <QString>

namespace velmarine::host {

// Looks inside a finished file for video.
class VideoTrackProbe
{
public:
    // True when the file opens and its video stream holds at least one frame.
    static bool hasVideoFrames(const QString &path);
};

}  // namespace velmarine::host
