#pragma once

#include <QList>
#include <QObject>
#include <QString>

#include <QCoroTask>

#include "app/prompter/saved_script.h"

namespace velmarine::prompter {

// The named copies of scripts the user keeps: the only teleprompter data that
// outlives the app. The list in memory is the truth for the running app; every
// change rewrites the whole list into the preference store under
// "saved_scripts" as a JSON list, in call order, and a store that cannot be
// read or written is passed over in silence.
class SavedScripts final : public QObject
{
    Q_OBJECT

public:
    static inline const QString kPreferenceKey = QStringLiteral("saved_scripts");

    // preferenceFilePath: the app's preference store.
    explicit SavedScripts(QString preferenceFilePath, QObject *parent = nullptr);

    const QList<SavedScript> &entries() const { return m_entries; }
    // What the save dialog proposes: "Script " and the number of entries + 1.
    QString proposedName() const;

    // Keeps the text under the trimmed name ("Script " when that is blank): an
    // entry of exactly that name is replaced where it stands, otherwise a new
    // one goes at the end. Persists and notifies.
    void saveScript(const QString &name, const QString &text);
    // Removes entry i; nothing for an index outside the list. Persists and notifies.
    void deleteSavedScript(int index);
    // Replaces the list with the stored one and notifies; leaves it as it is
    // when nothing usable is stored. Entries are taken as stored, duplicates
    // included; an element that is not an object is skipped, so one bad entry
    // costs only itself.
    void loadSavedScripts();

signals:
    void changed();

private:
    void persistSavedScripts();
    static QCoro::Task<> write(QString preferenceFilePath, QString json);

    QString m_preferenceFilePath;
    QList<SavedScript> m_entries;
};

}  // namespace velmarine::prompter
