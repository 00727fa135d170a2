#pragma once

#include <QObject>
#include <QString>

#include <QCoroTask>

#include <optional>

#include "app/core/recording_clock.h"
#include "app/core/room_code.h"
#include "app/core/stage_layout.h"
#include "app/core/studio_settings.h"

namespace velmarine::prefs {
class PreferenceStore;
}

namespace velmarine::core {

// The app-wide studio state: the stored settings, the stage's panels and cards,
// the recording clock, and what lives only in memory (the room, the
// microphone and camera switches, the people in the call). Each part notifies
// on its own; changed() follows every change of any part, so a view that shows
// a little of everything listens here.
class StudioModel final : public QObject
{
    Q_OBJECT

public:
    // preferenceFilePath: the store's file; tests point it at a temporary folder.
    explicit StudioModel(QString preferenceFilePath, QObject *parent = nullptr);
    ~StudioModel() override;

    StudioSettings &settings() { return m_settings; }
    const StudioSettings &settings() const { return m_settings; }
    StageLayout &stage() { return m_stage; }
    const StageLayout &stage() const { return m_stage; }
    RecordingClock &recordingClock() { return m_recordingClock; }
    const RecordingClock &recordingClock() const { return m_recordingClock; }

    // Reads the room code and the eight settings; never fails. Ends with one
    // notification. A save asked for before loading has finished is held back
    // until it has, so it cannot write defaults over stored values.
    QCoro::Task<> loadPreferences();

    const RoomCodeHolder &roomCodeHolder() const { return m_roomCodeHolder; }
    const QString &roomCode() const { return m_roomCode; }
    bool micOn() const { return m_micOn; }
    bool cameraOn() const { return m_cameraOn; }
    // People in the call including me; 0 outside a call.
    int liveCount() const { return m_liveCount; }
    bool showLowerThirds() const { return m_showLowerThirds; }

    void toggleMicrophone();
    void setCameraOn(bool on);
    // Trimmed and upper-cased into roomCode and the holder. Never stored: the next
    // start shows this installation's own code again.
    void setRoomCode(const QString &text);
    // Notifies only on a change.
    void setLiveCount(int count);
    // Card i takes the own name and title when it exists. Does not notify: its callers do.
    void putMyNameOnCard(int index);

    // Flips the switch of every lower third on the stage; the cards' own
    // switches keep their values. Not stored.
    void toggleShowLowerThirds();
    // Card i's text as typed in its editor, trimmed: a name that is not empty
    // replaces the card's name (clearing the field keeps it), a title replaces
    // the card's title (clearing the field clears it). On the own panel the
    // own name and title follow, are saved and announced to the room. Nothing
    // happens for an index outside the cards.
    void updateSpeakerText(int index, std::optional<QString> name = std::nullopt,
                           std::optional<QString> title = std::nullopt);
    // Card i's own lower-third switch; nothing for an index outside the cards.
    void setShowLowerThird(int index, bool value);

signals:
    void changed();

private:
    QCoro::Task<> loadRoomCode(prefs::PreferenceStore &store);

    enum class LoadState { notStarted, loading, done };
    LoadState m_loadState = LoadState::notStarted;

    StudioSettings m_settings;
    StageLayout m_stage;
    RecordingClock m_recordingClock;
    RoomCodeHolder m_roomCodeHolder{QStringLiteral("VL-3051")};
    QString m_roomCode = QStringLiteral("VL3051");
    bool m_micOn = true;
    bool m_cameraOn = false;
    int m_liveCount = 0;
    bool m_showLowerThirds = true;
};

}  // namespace velmarine::core
