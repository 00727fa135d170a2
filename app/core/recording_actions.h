#pragma once

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <optional>

namespace velmarine::core {

class StageFrameSource;

// How a stop of a recording ended, in the words the user is shown: when saved,
// the text of the snack bar that offers Share; otherwise why nothing was saved.
struct RecordingStopOutcome
{
    bool saved = false;
    QString message;
};

// The recordings as the studio page drives them: the record button, the line
// under the stage, Share, and the stage the frames are taken from. Outcomes
// are reported, never shown here: whoever listens shows them, and a stop that
// nobody listens to still saves its file.
class RecordingActions : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // A recording runs.
    virtual bool recording() const = 0;
    // A start, a recording or a stop is under way.
    virtual bool busy() const = 0;
    // The line under the stage about the last recording.
    virtual std::optional<QString> lastRecordingText() const = 0;

    // The stage recordings are made of; the studio page hands it over when it
    // is built. Without one (or once it is gone) nothing can be captured.
    virtual void setStageFrames(StageFrameSource *frames) = 0;
    // The record button: starts a recording, or stops the running one and
    // saves it (reported through stopped()).
    virtual QCoro::Task<> toggleRecording() = 0;
    // Stops and saves a running recording at once, whatever its length, and
    // reports nothing: the window is closing.
    virtual QCoro::Task<> stopBeforeQuit() = 0;
    // Shows the last saved recording; nothing before the first.
    virtual QCoro::Task<> shareLastRecording() = 0;

signals:
    // Something above has changed.
    void changed();
    // A stop has ended, saved or not.
    void stopped(const velmarine::core::RecordingStopOutcome &outcome);
    // Something the user should hear of at once, in a line (little free space,
    // frames the recorder refuses, why the recorder stopped).
    void notice(const QString &message);
};

}  // namespace velmarine::core
