#pragma once

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace velmarine::session {

// The card a caller shows to the room, copied from its own speaker card.
// Receivers read only the name and the title.
struct Participant
{
    QString name;
    QString title;
    QString contact;

    // An object whose values are all strings; a missing key reads as empty.
    // Anything else from the room is not a participant.
    static std::optional<Participant> fromJson(const QJsonValue &value);
    // {"name", "title", "contact"}, in that order.
    QByteArray toJson() const;

    bool operator==(const Participant &) const = default;
};

}  // namespace velmarine::session
