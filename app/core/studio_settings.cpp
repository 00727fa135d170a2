/*
 * Holds the studio's preferences in memory and mirrors them to a preference file through
 * coroutines. load() comes first and loadingDone() after it; until then save() only notes that a
 * save is wanted, so defaults cannot overwrite stored values that have not been read yet. Setters
 * such as setBrandColor() end in settingChanged(), which starts a save in the background and emits
 * changed(), while others save without notifying, notify without saving, or do neither. A save
 * reads the fields as it goes, so a change made meanwhile still reaches the writes that have not
 * started.
 */
#include "app/core/studio_settings.h"

#include <QPointer>

#include <array>
#include <functional>
#include <limits>

#include "app/core/core_log.h"
#include "app/core/studio_preference_keys.h"
#include "platform/prefs/preference_store.h"
#include "platform/util/detached_task.h"

namespace velmarine::core {

using prefs::PreferenceError;
using prefs::PreferenceRead;
using prefs::PreferenceStore;

namespace {

void warnUnreadable(const QString &key, const QString &problem)
{
    qCWarning(lcCore).noquote() << "Preference" << key << "cannot be used (" + problem + "); keeping its current value";
}

// Only a successful read assigns the field. A missing key is normal, as on a first run, and passes
// silently; any other failure is logged.
template<typename T, typename Field>
void takeSetting(const PreferenceRead<T> &read, const QString &key, Field &field)
{
    if (read.ok())
        field = read.value;
    else if (!read.missing())
        warnUnreadable(key, read.problem);
}

}  // namespace

StudioSettings::StudioSettings(QString preferenceFilePath, QObject *parent)
    : QObject(parent)
    , m_preferenceFilePath(std::move(preferenceFilePath))
{
}

void StudioSettings::load(const PreferenceStore &store)
{
    takeSetting(store.getBool(prefkeys::kDark), prefkeys::kDark, m_darkMode);
    takeSetting(store.getBool(prefkeys::kFollowSystem), prefkeys::kFollowSystem, m_followDeviceTheme);

    // The range is checked before the narrowing cast: 3000000000 reads well but does not fit a
    // 32-bit int, so it is reported as "out of range" and the field stays. A value such as 9
    // passes, since only the limits of the type count here.
    const auto quality = store.getInt(prefkeys::kQuality);
    if (quality.ok() && quality.value >= std::numeric_limits<int>::min()
        && quality.value <= std::numeric_limits<int>::max())
        m_recordingQuality = static_cast<int>(quality.value);
    else if (!quality.missing())
        warnUnreadable(prefkeys::kQuality, quality.ok() ? QStringLiteral("out of range") : quality.problem);

    takeSetting(store.getBool(prefkeys::kVoice), prefkeys::kVoice, m_voiceCleanup);
    takeSetting(store.getBool(prefkeys::kPerPerson), prefkeys::kPerPerson, m_perPersonFiles);

    // A missing key is how save() records that no colour is set, so here it clears the field
    // instead of leaving it. The mask keeps the low 32 bits: 4279312947 becomes 0xFF112233, and -1
    // becomes 0xFFFFFFFF.
    const auto brand = store.getInt(prefkeys::kBrand);
    if (brand.missing())
        m_brandColor.reset();
    else if (brand.ok())
        m_brandColor = static_cast<QRgb>(static_cast<quint64>(brand.value) & 0xFFFFFFFFu);
    else
        warnUnreadable(prefkeys::kBrand, brand.problem);

    takeSetting(store.getString(prefkeys::kName), prefkeys::kName, m_myName);
    takeSetting(store.getString(prefkeys::kTitle), prefkeys::kTitle, m_myTitle);
}

QCoro::Task<> StudioSettings::loadingDone()
{
    // Set before the held-back save runs; otherwise save() would take loading as unfinished and
    // merely raise the flag again.
    m_loaded = true;
    if (m_saveAfterLoad) {
        m_saveAfterLoad = false;
        co_await save();
    }
}

QCoro::Task<> StudioSettings::save()
{
    // However many saves are asked for early, they fold into one flag and so into one save.
    if (!m_loaded) {
        m_saveAfterLoad = true;
        co_return;
    }
    std::shared_ptr<PreferenceStore> store;
    try {
        store = PreferenceStore::open(m_preferenceFilePath);
    } catch (const PreferenceError &e) {
        qCWarning(lcCore).noquote() << "Preferences unavailable:" << e.what();
        co_return;
    }
    // This object can be deleted while a write is awaited. The lambdas reach its fields through
    // this, so the guard is tested after each write, before the next lambda runs.
    QPointer<StudioSettings> self(this);
    // Each value is read when its write starts.
    const std::array<std::function<QCoro::Task<>()>, 8> writes{
        [&] { return store->setBool(prefkeys::kDark, m_darkMode); },
        [&] { return store->setBool(prefkeys::kFollowSystem, m_followDeviceTheme); },
        [&] { return store->setInt(prefkeys::kQuality, m_recordingQuality); },
        [&] { return store->setBool(prefkeys::kVoice, m_voiceCleanup); },
        [&] { return store->setBool(prefkeys::kPerPerson, m_perPersonFiles); },
        [&] {
            return m_brandColor ? store->setInt(prefkeys::kBrand, static_cast<qint64>(*m_brandColor))
                                : removeBrandColorPreference(*store);
        },
        [&] { return store->setString(prefkeys::kName, m_myName); },
        [&] { return store->setString(prefkeys::kTitle, m_myTitle); },
    };
    // The block covers both starting a write and awaiting it. Its handler touches no member,
    // because the object may be gone when the error arrives.
    try {
        for (const auto &write : writes) {
            co_await write();
            if (!self)
                co_return;
        }
    } catch (const PreferenceError &e) {
        qCWarning(lcCore).noquote() << "Preferences not saved:" << e.what();
    }
}

// Hands on the store's own task, so the caller keeps the store alive until it ends; save() does so
// with its shared pointer.
QCoro::Task<> removeBrandColorPreference(PreferenceStore &store)
{
    return store.remove(prefkeys::kBrand);
}

void StudioSettings::settingChanged()
{
    util::startDetached(save(), QStringLiteral("Saving preferences"));
    emit changed();
}

void StudioSettings::toggleTheme()
{
    m_followDeviceTheme = false;
    m_darkMode = !m_darkMode;
    settingChanged();
}

// Turning following off ignores the brightness and keeps the dark mode last in force.
void StudioSettings::setFollowDeviceTheme(bool follow, desktop::PlatformBrightness brightness)
{
    m_followDeviceTheme = follow;
    if (follow)
        m_darkMode = brightness == desktop::PlatformBrightness::dark;
    settingChanged();
}

void StudioSettings::setVoiceCleanup(bool on)
{
    m_voiceCleanup = on;
    settingChanged();
}

void StudioSettings::setRecordingQuality(int index)
{
    m_recordingQuality = index;
    settingChanged();
}

// A name of "  Ann " is stored as "Ann". The comparison comes after trimming, so entering "Ann"
// again with extra spaces notifies nobody.
void StudioSettings::updateProfile(std::optional<QString> name, std::optional<QString> title)
{
    const QString oldName = m_myName;
    const QString oldTitle = m_myTitle;
    if (name && !name->trimmed().isEmpty())
        m_myName = name->trimmed();
    if (title && !title->trimmed().isEmpty())
        m_myTitle = title->trimmed();
    if (m_myName == oldName && m_myTitle == oldTitle) {
        util::startDetached(save(), QStringLiteral("Saving preferences"));
        return;
    }
    settingChanged();
}

void StudioSettings::setBrandColor(std::optional<QRgb> color)
{
    m_brandColor = color;
    settingChanged();
}

void StudioSettings::setOwnCardText(std::optional<QString> name, std::optional<QString> title)
{
    if (name && !name->isEmpty())
        m_myName = std::move(*name);
    if (title)
        m_myTitle = std::move(*title);
    util::startDetached(save(), QStringLiteral("Saving preferences"));
}

// The stored dark mode lags behind the field until some later save writes it.
void StudioSettings::applyDeviceBrightness(desktop::PlatformBrightness brightness)
{
    if (!m_followDeviceTheme)
        return;
    const bool dark = brightness == desktop::PlatformBrightness::dark;
    if (dark == m_darkMode)
        return;
    m_darkMode = dark;
    emit changed();
}

void StudioSettings::adoptAccountName(const QString &name)
{
    m_myName = name;
}

}  // namespace velmarine::core
