#pragma once

#include <QObject>

namespace velmarine::core {

// The teleprompter as the studio page outside its panel needs it: the body
// shows its tile or the panel, and the control bar's "Next speaker" button
// appears while it is shown. The teleprompter feature implements it.
class TeleprompterControls : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    virtual bool teleprompterShown() const = 0;
    // Shows it (with its countdown) or hides it.
    virtual void toggleTeleprompter() = 0;
    // The next line becomes current, the last one wrapping to the first.
    virtual void nextSpeaker() = 0;

signals:
    // Any of the teleprompter's state has changed.
    void changed();
};

}  // namespace velmarine::core
