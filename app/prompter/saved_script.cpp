/*
 * Converts a saved script to and from its JSON object. Writing always yields two strings, while
 * reading goes through textForm, which accepts a value of another type.
 */
#include "app/prompter/saved_script.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

namespace velmarine::prompter {

namespace {

const QString kName = QStringLiteral("name");
const QString kText = QStringLiteral("text");

QString textForm(const QJsonValue &value)
{
    if (value.isUndefined() || value.isNull())
        return {};
    if (value.isString())
        return value.toString();
    // Numbers, booleans, lists and objects as JSON writes them: 5, 5.5, true.
    QByteArray json = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // A JSON document needs a list or object at its root, hence the wrapping list, whose brackets
    // are cut off here: "[5]" has size 3, so one character from position 1 leaves "5".
    return QString::fromUtf8(json.mid(1, json.size() - 2));
}

}  // namespace

QJsonObject SavedScript::toJson() const
{
    return QJsonObject{{kName, name}, {kText, text}};
}

SavedScript savedScriptFromJson(const QJsonObject &object)
{
    return {textForm(object.value(kName)), textForm(object.value(kText))};
}

}  // namespace velmarine::prompter
