#pragma once

#include <QObject>
#include <QString>
#include <QtGui/qrgb.h>

#include <QCoroTask>

#include <optional>

#include "platform/desktop/platform_brightness.h"

namespace velmarine::prefs {
class PreferenceStore;
}

namespace velmarine::core {

// The default identity before the user or an account gives a name.
inline const QString kDefaultMyName = QStringLiteral("Velmarine Guest");

// The eight settings kept in the preference store. A setter stores the field,
// starts a save that rewrites all eight keys (not awaited), then notifies.
class StudioSettings final : public QObject
{
    Q_OBJECT

public:
    // preferenceFilePath: the store's file; tests point it at a temporary folder.
    explicit StudioSettings(QString preferenceFilePath, QObject *parent = nullptr);

    const QString &preferenceFilePath() const { return m_preferenceFilePath; }

    bool darkMode() const { return m_darkMode; }
    bool followDeviceTheme() const { return m_followDeviceTheme; }
    // 0 "Auto", 1 "360p", 2 "540p", 3 "HD 720p", 4 "Full HD 1080p"; a stored value
    // outside 0..4 is kept as it is and means Auto.
    int recordingQuality() const { return m_recordingQuality; }
    bool perPersonFiles() const { return m_perPersonFiles; }
    bool voiceCleanup() const { return m_voiceCleanup; }
    std::optional<QRgb> brandColor() const { return m_brandColor; }
    const QString &myName() const { return m_myName; }
    const QString &myTitle() const { return m_myTitle; }

    // Leaves following the device and flips dark mode.
    void toggleTheme();
    // While following, dark mode takes the device's brightness at once.
    void setFollowDeviceTheme(bool follow, desktop::PlatformBrightness brightness);
    void setVoiceCleanup(bool on);
    void setRecordingQuality(int index);
    // A name or title that is given and not blank after trimming replaces the
    // current one, trimmed. Saves either way; notifies only when something changed.
    // The speaker cards are not touched.
    void updateProfile(std::optional<QString> name, std::optional<QString> title);
    void setBrandColor(std::optional<QRgb> color);
    // The own card's text as the user types it on the card: a name that is not
    // empty replaces the current one, a title always does (an empty one clears
    // it); both as given. Saves, but does not notify: the model does, once,
    // after the card and the announcement.
    void setOwnCardText(std::optional<QString> name, std::optional<QString> title);
    // While following the device: dark mode takes its brightness, notifying only
    // on a change and saving nothing. Otherwise nothing happens.
    void applyDeviceBrightness(desktop::PlatformBrightness brightness);
    // The signed-in account's display name; neither saved nor notified.
    void adoptAccountName(const QString &name);

    // Reads the eight keys from the store; each loads on its own: a missing,
    // unreadable or wrong-typed key keeps its current value. Saves asked for
    // before this are held back until loadingDone().
    void load(const prefs::PreferenceStore &store);
    // Loading has ended (also when the store could not be opened); a save held
    // back meanwhile runs now and ends the task.
    QCoro::Task<> loadingDone();
    // Writes the eight settings in a fixed order, each read when its write
    // happens; the first failure ends the save. Never fails.
    QCoro::Task<> save();

signals:
    void changed();

private:
    void settingChanged();

    const QString m_preferenceFilePath;
    bool m_loaded = false;
    bool m_saveAfterLoad = false;

    bool m_darkMode = true;
    bool m_followDeviceTheme = false;
    int m_recordingQuality = 0;
    bool m_perPersonFiles = true;
    bool m_voiceCleanup = false;
    std::optional<QRgb> m_brandColor;
    QString m_myName = kDefaultMyName;
    QString m_myTitle = QStringLiteral("Guest");
};

// Removes the brand colour from the store (the key is absent when there is none).
QCoro::Task<> removeBrandColorPreference(prefs::PreferenceStore &store);

}  // namespace velmarine::core
