#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

#include "app/core/room_code.h"
#include "app/core/speaker_card.h"
#include "platform/desktop/platform_brightness.h"

namespace velmarine::prefs {
class PreferenceStore;
}
namespace velmarine::util {
class MonotonicClock;
}

namespace velmarine::util {
class ClockTimer;
}

namespace velmarine::core {

enum class StudioAspectRatio { landscape16x9, vertical9x16 };

// The default identity before the user or an account gives a name.
inline const QString kDefaultMyName = QStringLiteral("Velmarine Guest");

// The single app-wide studio state. Every change ends with changed(), emitted
// synchronously, except where an operation says otherwise. Eight fields are
// settings kept in the preference store: their setters store the field, start a
// save that rewrites all eight keys (not awaited), then notify.
class StudioModel : public QObject
{
    Q_OBJECT

public:
    // preferenceFilePath: the store's file; tests point it at a temporary folder.
    explicit StudioModel(QString preferenceFilePath, QObject *parent = nullptr);
    ~StudioModel() override;

    // Reads the room code and the eight settings; never fails. Each key loads on
    // its own: a missing, unreadable or wrong-typed key keeps its current value.
    // Ends with one notification.
    QCoro::Task<> loadPreferences();
    // Writes the eight settings in a fixed order, each read from the model when
    // its write happens; the first failure ends the save. Never fails. A save
    // asked for before loading has finished is held back and runs once loading
    // is done, so it cannot write defaults over stored values.
    QCoro::Task<> savePreferences();

    // Emits changed(). Public for the operations of other parts that change
    // several cards and notify once (resetSpeakerCard, setSpeaker).
    void notify();

    // --- fields ---
    const RoomCodeHolder &roomCodeHolder() const { return m_roomCodeHolder; }
    bool darkMode() const { return m_darkMode; }
    bool followDeviceTheme() const { return m_followDeviceTheme; }
    bool micOn() const { return m_micOn; }
    bool cameraOn() const { return m_cameraOn; }
    const QString &roomCode() const { return m_roomCode; }
    const QString &myName() const { return m_myName; }
    const QString &myTitle() const { return m_myTitle; }
    // 0 "Auto", 1 "360p", 2 "540p", 3 "HD 720p", 4 "Full HD 1080p"; a stored value
    // outside 0..4 is kept as it is and means Auto.
    int recordingQuality() const { return m_recordingQuality; }
    bool perPersonFiles() const { return m_perPersonFiles; }
    bool voiceCleanup() const { return m_voiceCleanup; }
    std::optional<QRgb> brandColor() const { return m_brandColor; }
    // People in the call including me; 0 outside a call.
    int liveCount() const { return m_liveCount; }
    // The local user's panel index 0..3.
    int mySlot() const { return m_mySlot; }
    StudioAspectRatio aspectRatio() const { return m_aspectRatio; }
    // At least panelCount() cards; the list never shrinks.
    const QList<SpeakerCard> &speakers() const { return m_speakers; }
    int panelCount() const { return m_panelCount; }
    bool showLowerThirds() const { return m_showLowerThirds; }
    bool teleprompterShown() const { return m_teleprompterShown; }
    bool recording() const { return m_recording; }
    std::chrono::milliseconds recordingElapsed() const { return m_recordingElapsed; }

    // Run when the own card's name or title was edited; installed by the session.
    const std::function<void()> &onMyCardChanged() const { return m_onMyCardChanged; }
    void setOnMyCardChanged(std::function<void()> hook) { m_onMyCardChanged = std::move(hook); }

    // --- settings (store, save, notify) ---
    // Leaves following the device and flips dark mode.
    void toggleTheme();
    // While following, dark mode takes the device's brightness at once.
    void setFollowDeviceTheme(bool follow, desktop::PlatformBrightness brightness);
    void setVoiceCleanup(bool on);
    void setRecordingQuality(int index);
    // A name or title that is given and not blank after trimming replaces the
    // current one, trimmed. Saves and notifies even when nothing changed; the
    // speaker cards are not touched.
    void updateProfile(std::optional<QString> name, std::optional<QString> title);
    void setBrandColor(std::optional<QRgb> color);

    // --- in memory only ---
    void toggleMicrophone();
    void setCameraOn(bool on);
    // Trimmed and upper-cased into roomCode and the holder. Never stored: the next
    // start shows this installation's own code again.
    void setRoomCode(const QString &text);
    // Notifies only on a change.
    void setLiveCount(int count);
    void setAspectRatio(StudioAspectRatio ratio);
    // While following the device: dark mode takes its brightness, notifying only
    // on a change and saving nothing. Otherwise nothing happens.
    void applyDeviceBrightness(desktop::PlatformBrightness brightness);
    // The signed-in account's display name; neither saved nor notified.
    void adoptAccountName(const QString &name);

    // --- recording clock ---
    // Sets recording, counts recordingElapsed from 0 in whole seconds (one
    // notification per second) and notifies. Nothing when the clock already runs.
    void startRecordingClock();
    // Stops counting and notifies; recordingElapsed keeps its value.
    void stopRecordingClock();
    // The clock the recording clock counts on (the system's by default).
    void setTimerClock(std::shared_ptr<util::MonotonicClock> clock);

    // --- panels ---
    // Raises the panel count to n (clamped to 1..4), adding "Guest k" cards;
    // does nothing, and does not notify, when the count is already n or more.
    void ensurePanelCount(int n);
    // Sets the count to n (clamped), also lower; cards are added, never removed.
    void setPanelCount(int n);
    // The people choice of the screens: like setPanelCount, but panels 3 and 4
    // get sample people. Always true.
    bool choosePanelCount(int n);
    // Restores card i's default name and title, keeping its contact and flags.
    // Does not notify: its callers do.
    void resetSpeakerCard(int index);
    // Replaces card i when it exists. Does not notify: its callers do.
    void setSpeaker(int index, const SpeakerCard &card);
    // Card i takes the own name and title when it exists. Does not notify: its callers do.
    void putMyNameOnCard(int index);
    // The local user's panel, clamped to 0..3. Does not notify: its callers do.
    void setMySlot(int slot);

signals:
    void changed();

private:
    QCoro::Task<> loadRoomCode(prefs::PreferenceStore &store);
    void loadSettings(const prefs::PreferenceStore &store);
    void settingChanged();
    template<typename MakeCard>
    void growSpeakers(MakeCard makeCard);

    const QString m_preferenceFilePath;
    enum class LoadState { notStarted, loading, done };
    LoadState m_loadState = LoadState::notStarted;
    bool m_saveAfterLoad = false;

    RoomCodeHolder m_roomCodeHolder{QStringLiteral("VL-3051")};
    bool m_darkMode = true;
    bool m_followDeviceTheme = false;
    bool m_micOn = true;
    bool m_cameraOn = false;
    QString m_roomCode = QStringLiteral("VL3051");
    QString m_myName = kDefaultMyName;
    QString m_myTitle = QStringLiteral("Guest");
    int m_recordingQuality = 0;
    bool m_perPersonFiles = true;
    bool m_voiceCleanup = false;
    std::optional<QRgb> m_brandColor;
    int m_liveCount = 0;
    int m_mySlot = 0;
    std::function<void()> m_onMyCardChanged;
    StudioAspectRatio m_aspectRatio = StudioAspectRatio::landscape16x9;
    QList<SpeakerCard> m_speakers;
    int m_panelCount = 2;
    bool m_showLowerThirds = true;
    bool m_teleprompterShown = false;
    bool m_recording = false;
    std::chrono::milliseconds m_recordingElapsed{0};
    std::shared_ptr<util::MonotonicClock> m_timerClock;
    std::unique_ptr<util::ClockTimer> m_recordingTimer;
};

// Removes the brand colour from the store (the key is absent when there is none).
QCoro::Task<> removeBrandColorPreference(prefs::PreferenceStore &store);

}  // namespace velmarine::core
