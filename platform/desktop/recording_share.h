#pragma once

#include <QStringList>

#include <QCoroTask>

namespace velmarine::desktop {

// Offers finished recordings to the user beyond the app.
class RecordingShare
{
public:
    virtual ~RecordingShare() = default;
    // Shows the files; failures are the share's own business and never thrown.
    virtual QCoro::Task<> share(QStringList files) = 0;
};

}  // namespace velmarine::desktop
