#pragma once

#include <QObject>

#include <QCoroTask>

namespace velmarine::studio {

// The studio session (camera, call, recording) as the root app drives it.
class StudioSessionInterface : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Prepares the video views; started at start-up, not awaited.
    virtual QCoro::Task<> initRenderers() = 0;
    // The app came back to the foreground.
    virtual QCoro::Task<> onResumed() = 0;
    // Ends the session's work; called once, while the model still exists.
    virtual void dispose() = 0;

signals:
    // Something the studio screen shows has changed.
    void changed();
};

}  // namespace velmarine::studio
