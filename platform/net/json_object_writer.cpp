#include "platform/net/json_object_writer.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace velmarine::net {

namespace {
// Qt's own writer escapes the value; only the brackets of the one-item array go.
QByteArray writeValue(const QJsonValue &value)
{
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return array.mid(1, array.size() - 2);
}
}  // namespace

JsonObjectWriter &JsonObjectWriter::add(QLatin1String key, const QJsonValue &value)
{
    return addWritten(key, writeValue(value));
}

JsonObjectWriter &JsonObjectWriter::addWritten(QLatin1String key, const QByteArray &json)
{
    addKey(key);
    m_json += json;
    return *this;
}

QByteArray JsonObjectWriter::finish() const
{
    return m_json + '}';
}

void JsonObjectWriter::addKey(QLatin1String key)
{
    if (m_json.size() > 1)
        m_json += ',';
    m_json += writeValue(QJsonValue(key)) + ':';
}

}  // namespace velmarine::net
