#include "app/core/studio_model.h"

#include <QPointer>

#include "app/core/core_log.h"
#include "app/core/studio_preference_keys.h"
#include "platform/prefs/preference_store.h"

namespace velmarine::core {

using prefs::PreferenceError;
using prefs::PreferenceStore;

StudioModel::StudioModel(QString preferenceFilePath, QObject *parent)
    : QObject(parent)
    , m_settings(std::move(preferenceFilePath))
{
    connect(&m_settings, &StudioSettings::changed, this, &StudioModel::changed);
    connect(&m_stage, &StageLayout::changed, this, &StudioModel::changed);
    connect(&m_recordingClock, &RecordingClock::changed, this, &StudioModel::changed);
}

StudioModel::~StudioModel() = default;

QCoro::Task<> StudioModel::loadPreferences()
{
    if (m_loadState != LoadState::notStarted)
        co_return;
    m_loadState = LoadState::loading;
    QPointer<StudioModel> self(this);

    std::shared_ptr<PreferenceStore> store;
    try {
        store = PreferenceStore::open(m_settings.preferenceFilePath());
    } catch (const PreferenceError &e) {
        qCWarning(lcCore).noquote() << "Preferences unavailable:" << e.what();
    }
    if (store) {
        // Settings first: reads come from memory, and a change the user makes
        // while the room code is being written is then not overwritten.
        m_settings.load(*store);
        co_await loadRoomCode(*store);
        if (!self)
            co_return;
    } else {
        // Without a store every such installation would keep the default code and
        // strangers would meet in one room: use a fresh code for this run.
        m_roomCode = generateRoomCode();
        m_roomCodeHolder.code = m_roomCode;
    }
    const bool renamed = m_settings.myName() != kDefaultMyName;
    if (renamed)
        putMyNameOnCard(0);

    m_loadState = LoadState::done;
    // A renamed card is a change of the stage, whose listeners (the
    // teleprompter's labels) follow the cards' names; it notifies here too.
    if (renamed)
        m_stage.notify();
    else
        emit changed();
    if (self)
        co_await m_settings.loadingDone();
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

void StudioModel::toggleMicrophone()
{
    m_micOn = !m_micOn;
    emit changed();
}

void StudioModel::setCameraOn(bool on)
{
    if (on == m_cameraOn)
        return;
    m_cameraOn = on;
    emit changed();
}

void StudioModel::setRoomCode(const QString &text)
{
    const QString code = text.trimmed().toUpper();
    if (code == m_roomCode && m_roomCodeHolder.code == code)
        return;
    m_roomCode = code;
    m_roomCodeHolder.code = m_roomCode;
    emit changed();
}

void StudioModel::setLiveCount(int count)
{
    if (count == m_liveCount)
        return;
    m_liveCount = count;
    emit changed();
}

void StudioModel::putMyNameOnCard(int index)
{
    m_stage.putNameOnCard(index, m_settings.myName(), m_settings.myTitle());
}

void StudioModel::toggleShowLowerThirds()
{
    m_showLowerThirds = !m_showLowerThirds;
    emit changed();
}

void StudioModel::updateSpeakerText(int index, std::optional<QString> name, std::optional<QString> title)
{
    const QList<SpeakerCard> &cards = m_stage.speakers();
    if (index < 0 || index >= cards.size())
        return;
    if (name)
        name = name->trimmed();
    if (title)
        title = title->trimmed();
    SpeakerCard::Changes changes;
    if (name && !name->isEmpty())
        changes.name = name;
    changes.title = title;
    m_stage.setSpeaker(index, cards[index].copyWith(changes));
    if (index == m_stage.mySlot()) {
        m_settings.setOwnCardText(std::move(name), std::move(title));
        m_stage.reportOwnCardEdited();
    }
    // Through the stage: the teleprompter's labels follow the cards' names.
    m_stage.notify();
}

void StudioModel::setShowLowerThird(int index, bool value)
{
    const QList<SpeakerCard> &cards = m_stage.speakers();
    if (index < 0 || index >= cards.size())
        return;
    m_stage.setSpeaker(index, cards[index].copyWith({.showLowerThird = value}));
    m_stage.notify();
}

}  // namespace velmarine::core
