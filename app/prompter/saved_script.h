#pragma once

#include <QJsonObject>
#include <QString>

namespace velmarine::prompter {

// One named copy of a script, as the editor keeps it and the preference store
// holds it: {"name": ..., "text": ...}.
struct SavedScript
{
    QString name;
    QString text;

    QJsonObject toJson() const;

    friend bool operator==(const SavedScript &, const SavedScript &) = default;
};

// An entry as stored: a missing or null member becomes "", any other value its
// text ("5" for the number 5), so an entry written by hand still loads.
SavedScript savedScriptFromJson(const QJsonObject &object);

}  // namespace velmarine::prompter
