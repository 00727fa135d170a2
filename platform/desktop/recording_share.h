#pragma once

#include <QStringList>

#include <QCoroTask>

namespace velmarine::desktop {

// Offers finished recordings to the user beyond the app.
class RecordingShare
{
public:
    virtual ~RecordingShare() = default;
    // Shows the files. Never throws; false when nothing could show them, so
    // the caller can tell the user where the files are.
    virtual QCoro::Task<bool> share(QStringList files) = 0;
};

}  // namespace velmarine::desktop
