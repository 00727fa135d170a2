#include "app/prompter/saved_scripts.h"

#include <algorithm>

#include <QJsonArray>
#include <QJsonDocument>

#include "app/prompter/prompter_log.h"
#include "platform/prefs/preference_store.h"
#include "platform/util/detached_task.h"

namespace velmarine::prompter {

SavedScripts::SavedScripts(QString preferenceFilePath, QObject *parent)
    : QObject(parent)
    , m_preferenceFilePath(std::move(preferenceFilePath))
{
}

QString SavedScripts::proposedName() const
{
    return QStringLiteral("Script %1").arg(m_entries.size() + 1);
}

void SavedScripts::saveScript(const QString &name, const QString &text)
{
    QString key = name.trimmed();
    if (key.isEmpty())
        key = QStringLiteral("Script ");
    SavedScript entry{key, text};
    const auto same = std::find_if(m_entries.begin(), m_entries.end(),
                                   [&key](const SavedScript &e) { return e.name == key; });
    if (same == m_entries.end())
        m_entries.append(std::move(entry));
    else
        *same = std::move(entry);
    persistSavedScripts();
    emit changed();
}

void SavedScripts::deleteSavedScript(int index)
{
    if (index < 0 || index >= m_entries.size())
        return;
    m_entries.removeAt(index);
    persistSavedScripts();
    emit changed();
}

void SavedScripts::loadSavedScripts()
{
    QString stored;
    try {
        const auto read = prefs::PreferenceStore::open(m_preferenceFilePath)->getString(kPreferenceKey);
        if (!read.ok())
            return;
        stored = read.value;
    } catch (const prefs::PreferenceError &e) {
        qCDebug(lcPrompter).noquote() << "Saved scripts not read:" << e.what();
        return;
    }
    const QJsonDocument document = QJsonDocument::fromJson(stored.toUtf8());
    if (!document.isArray())
        return;
    QList<SavedScript> entries;
    for (const QJsonValue &element : document.array()) {
        // Skipped, not the end of the list: stopping here would leave the
        // entries after it out of the list, and the next save would then
        // write them out of the store for good.
        if (!element.isObject())
            continue;
        entries.append(savedScriptFromJson(element.toObject()));
    }
    m_entries = std::move(entries);
    emit changed();
}

void SavedScripts::persistSavedScripts()
{
    QJsonArray list;
    for (const SavedScript &entry : std::as_const(m_entries))
        list.append(entry.toJson());
    const QString json = QString::fromUtf8(QJsonDocument(list).toJson(QJsonDocument::Compact));
    util::startDetached(write(m_preferenceFilePath, json), QStringLiteral("Saving the saved scripts"));
}

QCoro::Task<> SavedScripts::write(QString preferenceFilePath, QString json)
{
    // The store orders its writes as they are started, so a later list never
    // lands before an earlier one.
    try {
        const auto store = prefs::PreferenceStore::open(preferenceFilePath);
        co_await store->setString(kPreferenceKey, json);
    } catch (const prefs::PreferenceError &e) {
        // The list in memory stays the truth for this run.
        qCDebug(lcPrompter).noquote() << "Saved scripts not stored:" << e.what();
    }
}

}  // namespace velmarine::prompter
