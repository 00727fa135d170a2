/*
 * Converts a caller's card to and from JSON, strict on reading about the type of the values but
 * not about which keys are there.
 */
#include "app/session/call/participant.h"

#include <QJsonObject>

#include "platform/net/json_object_writer.h"

namespace velmarine::session {

std::optional<Participant> Participant::fromJson(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    // Extra keys are checked too: {"name":"A","age":3} is refused for its number, while an empty
    // object passes and gives three empty strings.
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!it.value().isString())
            return std::nullopt;
    }
    return Participant{object.value(QLatin1String("name")).toString(), object.value(QLatin1String("title")).toString(),
                       object.value(QLatin1String("contact")).toString()};
}

QByteArray Participant::toJson() const
{
    return net::JsonObjectWriter()
        .add(QLatin1String("name"), name)
        .add(QLatin1String("title"), title)
        .add(QLatin1String("contact"), contact)
        .finish();
}

}  // namespace velmarine::session
