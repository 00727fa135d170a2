#include "app/core/studio_model.h"

#include <QPointer>

#include <algorithm>
#include <array>
#include <limits>

#include "app/core/core_log.h"
#include "app/core/studio_preference_keys.h"
#include "platform/prefs/preference_store.h"
#include "platform/util/clock_timer.h"
#include "platform/util/detached_task.h"

namespace velmarine::core {

using prefs::PreferenceError;
using prefs::PreferenceRead;
using prefs::PreferenceStore;

namespace {

constexpr int kMinPanels = 1;
constexpr int kMaxPanels = 4;

struct CardNames
{
    const char *name;
    const char *title;
};
constexpr std::array<CardNames, kMaxPanels> kDefaultCardNames{
    {{"You", "Host"}, {"Guest 2", "Guest"}, {"Guest 3", "Guest"}, {"Guest 4", "Guest"}}};

QRgb panelColor(int panelNumber)
{
    return kSpeakerColors[(panelNumber - 1) % kSpeakerColors.size()];
}

SpeakerCard guestCard(int panelNumber)
{
    return SpeakerCard(SpeakerCard::idForPanel(panelNumber - 1), QStringLiteral("Guest %1").arg(panelNumber),
                       QStringLiteral("Guest"), QString(), false, true, panelColor(panelNumber));
}

// The demo people of the people choice; the contacts are reserved example
// addresses that reach nobody.
SpeakerCard sampleCard(int panelNumber)
{
    if (panelNumber == 3)
        return SpeakerCard(SpeakerCard::idForPanel(2), QStringLiteral("Robin Sample"),
                           QStringLiteral("Product Strategist"), QStringLiteral("robin.sample@example.com"), false,
                           true, panelColor(3));
    return SpeakerCard(SpeakerCard::idForPanel(panelNumber - 1), QStringLiteral("Dana Example"),
                       QStringLiteral("Tech Analyst"), QStringLiteral("+1 555 0100"), false, true,
                       panelColor(panelNumber));
}

void warnUnreadable(const QString &key, const QString &problem)
{
    qCWarning(lcCore).noquote() << "Preference" << key << "cannot be used (" + problem + "); keeping its current value";
}

template<typename T, typename Field>
void takeSetting(const PreferenceRead<T> &read, const QString &key, Field &field)
{
    if (read.ok())
        field = read.value;
    else if (!read.missing())
        warnUnreadable(key, read.problem);
}

std::shared_ptr<PreferenceStore> openStore(const QString &path)
{
    try {
        return PreferenceStore::open(path);
    } catch (const PreferenceError &e) {
        qCWarning(lcCore).noquote() << "Preferences unavailable:" << e.what();
        return nullptr;
    }
}

}  // namespace

StudioModel::StudioModel(QString preferenceFilePath, QObject *parent)
    : QObject(parent)
    , m_preferenceFilePath(std::move(preferenceFilePath))
    , m_timerClock(util::MonotonicClock::system())
{
    m_speakers = {
        SpeakerCard(SpeakerCard::idForPanel(0), QStringLiteral("You"), QStringLiteral("Host"), QString(), true, true,
                    kSpeakerColors[0]),
        SpeakerCard(SpeakerCard::idForPanel(1), QStringLiteral("Guest 2"), QStringLiteral("Guest"), QString(), false,
                    true, kSpeakerColors[1]),
    };
}

StudioModel::~StudioModel() = default;

void StudioModel::notify()
{
    emit changed();
}

QCoro::Task<> StudioModel::loadPreferences()
{
    if (m_loadState != LoadState::notStarted)
        co_return;
    m_loadState = LoadState::loading;
    QPointer<StudioModel> self(this);

    if (const auto store = openStore(m_preferenceFilePath)) {
        // Settings first: reads come from memory, and a change the user makes
        // while the room code is being written is then not overwritten.
        loadSettings(*store);
        co_await loadRoomCode(*store);
        if (!self)
            co_return;
    } else {
        // Without a store every such installation would keep the default code and
        // strangers would meet in one room: use a fresh code for this run.
        m_roomCode = generateRoomCode();
        m_roomCodeHolder.code = m_roomCode;
    }
    if (m_myName != kDefaultMyName)
        m_speakers[0] = m_speakers[0].copyWith({.name = m_myName, .title = m_myTitle});

    m_loadState = LoadState::done;
    notify();
    if (self && m_saveAfterLoad) {
        m_saveAfterLoad = false;
        co_await savePreferences();
    }
}

void StudioModel::loadSettings(const PreferenceStore &store)
{
    takeSetting(store.getBool(prefkeys::kDark), prefkeys::kDark, m_darkMode);
    takeSetting(store.getBool(prefkeys::kFollowSystem), prefkeys::kFollowSystem, m_followDeviceTheme);

    const auto quality = store.getInt(prefkeys::kQuality);
    if (quality.ok() && quality.value >= std::numeric_limits<int>::min()
        && quality.value <= std::numeric_limits<int>::max())
        m_recordingQuality = static_cast<int>(quality.value);
    else if (!quality.missing())
        warnUnreadable(prefkeys::kQuality, quality.ok() ? QStringLiteral("out of range") : quality.problem);

    takeSetting(store.getBool(prefkeys::kVoice), prefkeys::kVoice, m_voiceCleanup);
    takeSetting(store.getBool(prefkeys::kPerPerson), prefkeys::kPerPerson, m_perPersonFiles);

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

QCoro::Task<> StudioModel::loadRoomCode(PreferenceStore &store)
{
    const auto stored = store.getString(prefkeys::kRoomCode);
    QString code = stored.value;
    if (!stored.ok() || code.size() != kRoomCodeLength) {
        code = generateRoomCode();
        QPointer<StudioModel> self(this);
        try {
            co_await store.setString(prefkeys::kRoomCode, code);
        } catch (const PreferenceError &e) {
            // The new code still serves this run.
            qCWarning(lcCore).noquote() << "Room code not stored:" << e.what();
        }
        if (!self)
            co_return;
    }
    m_roomCode = code;
    m_roomCodeHolder.code = code;
}

QCoro::Task<> StudioModel::savePreferences()
{
    if (m_loadState != LoadState::done) {
        m_saveAfterLoad = true;
        co_return;
    }
    const auto store = openStore(m_preferenceFilePath);
    if (!store)
        co_return;
    QPointer<StudioModel> self(this);
    // Each value is read from the model when its write starts.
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

QCoro::Task<> removeBrandColorPreference(PreferenceStore &store)
{
    return store.remove(prefkeys::kBrand);
}

void StudioModel::settingChanged()
{
    util::startDetached(savePreferences(), QStringLiteral("Saving preferences"));
    notify();
}

void StudioModel::toggleTheme()
{
    m_followDeviceTheme = false;
    m_darkMode = !m_darkMode;
    settingChanged();
}

void StudioModel::setFollowDeviceTheme(bool follow, desktop::PlatformBrightness brightness)
{
    m_followDeviceTheme = follow;
    if (follow)
        m_darkMode = brightness == desktop::PlatformBrightness::dark;
    settingChanged();
}

void StudioModel::setVoiceCleanup(bool on)
{
    m_voiceCleanup = on;
    settingChanged();
}

void StudioModel::setRecordingQuality(int index)
{
    m_recordingQuality = index;
    settingChanged();
}

void StudioModel::updateProfile(std::optional<QString> name, std::optional<QString> title)
{
    if (name && !name->trimmed().isEmpty())
        m_myName = name->trimmed();
    if (title && !title->trimmed().isEmpty())
        m_myTitle = title->trimmed();
    settingChanged();
}

void StudioModel::setBrandColor(std::optional<QRgb> color)
{
    m_brandColor = color;
    settingChanged();
}

void StudioModel::toggleMicrophone()
{
    m_micOn = !m_micOn;
    notify();
}

void StudioModel::setCameraOn(bool on)
{
    m_cameraOn = on;
    notify();
}

void StudioModel::startRecordingClock()
{
    if (m_recording)
        return;
    m_recording = true;
    m_recordingElapsed = std::chrono::milliseconds(0);
    m_recordingTimer = std::make_unique<util::ClockTimer>(m_timerClock);
    connect(m_recordingTimer.get(), &util::ClockTimer::timeout, this, [this] {
        m_recordingElapsed += std::chrono::seconds(1);
        notify();
    });
    m_recordingTimer->start(std::chrono::seconds(1), true);
    notify();
}

void StudioModel::stopRecordingClock()
{
    m_recordingTimer.reset();
    m_recording = false;
    notify();
}

void StudioModel::setTimerClock(std::shared_ptr<util::MonotonicClock> clock)
{
    m_timerClock = std::move(clock);
}

void StudioModel::setRoomCode(const QString &text)
{
    m_roomCode = text.trimmed().toUpper();
    m_roomCodeHolder.code = m_roomCode;
    notify();
}

void StudioModel::setLiveCount(int count)
{
    if (count == m_liveCount)
        return;
    m_liveCount = count;
    notify();
}

void StudioModel::setAspectRatio(StudioAspectRatio ratio)
{
    m_aspectRatio = ratio;
    notify();
}

void StudioModel::applyDeviceBrightness(desktop::PlatformBrightness brightness)
{
    if (!m_followDeviceTheme)
        return;
    const bool dark = brightness == desktop::PlatformBrightness::dark;
    if (dark == m_darkMode)
        return;
    m_darkMode = dark;
    notify();
}

void StudioModel::adoptAccountName(const QString &name)
{
    m_myName = name;
}

template<typename MakeCard>
void StudioModel::growSpeakers(MakeCard makeCard)
{
    while (m_speakers.size() < m_panelCount)
        m_speakers.append(makeCard(static_cast<int>(m_speakers.size()) + 1));
}

void StudioModel::ensurePanelCount(int n)
{
    n = std::clamp(n, kMinPanels, kMaxPanels);
    if (m_panelCount >= n)
        return;
    m_panelCount = n;
    growSpeakers(guestCard);
    notify();
}

void StudioModel::setPanelCount(int n)
{
    m_panelCount = std::clamp(n, kMinPanels, kMaxPanels);
    growSpeakers(guestCard);
    notify();
}

bool StudioModel::choosePanelCount(int n)
{
    m_panelCount = std::clamp(n, kMinPanels, kMaxPanels);
    growSpeakers(sampleCard);
    notify();
    return true;
}

void StudioModel::resetSpeakerCard(int index)
{
    if (index < 0 || index >= m_speakers.size())
        return;
    const CardNames &names = kDefaultCardNames[std::min<std::size_t>(index, kDefaultCardNames.size() - 1)];
    m_speakers[index] = m_speakers[index].copyWith(
        {.name = QString::fromLatin1(names.name), .title = QString::fromLatin1(names.title)});
}

void StudioModel::setSpeaker(int index, const SpeakerCard &card)
{
    if (index < 0 || index >= m_speakers.size())
        return;
    m_speakers[index] = card;
}

void StudioModel::putMyNameOnCard(int index)
{
    if (index < 0 || index >= m_speakers.size())
        return;
    m_speakers[index] = m_speakers[index].copyWith({.name = m_myName, .title = m_myTitle});
}

void StudioModel::setMySlot(int slot)
{
    m_mySlot = std::clamp(slot, 0, kMaxPanels - 1);
}

}  // namespace velmarine::core
