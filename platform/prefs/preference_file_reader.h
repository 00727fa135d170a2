#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <map>

#include "platform/platform_export.h"

namespace velmarine::prefs {

// What a preference file holds. Each entry is read on its own, so a value that
// cannot be read (a stray byte that is not UTF-8, a hand-edit gone wrong) costs
// that value only.
struct PreferenceFileContents
{
    QJsonObject values;                     // the entries that could be read
    std::map<QString, QString> unreadable;  // key: what was wrong with its value
    QStringList problems;                   // one message per entry left out
    QString error;                          // set when the file as a whole is not a preference object
};

class VELMARINE_PLATFORM_EXPORT PreferenceFileReader
{
public:
    static PreferenceFileContents read(const QByteArray &bytes);
};

}  // namespace velmarine::prefs
