#pragma once

#include <QPointer>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <chrono>

namespace velmarine::core {
class StudioModel;
}

namespace velmarine::invite {

// How long making a link takes: the dialog shows it after this pause.
inline constexpr std::chrono::milliseconds kInviteLinkWait{250};

// The edge service's base address as the build set it.
QUrl defaultInviteBaseUrl();

// base + "/join/" + code + "?guest=" + the contact, trimmed and encoded as one
// address component (so "@" is %40, "+" %2B and a space %20). The code and
// the contact can add no path segment and no other query item.
QString inviteLinkFor(const QUrl &base, const QString &roomCode, const QString &contact);

// The link after kInviteLinkWait, with the room code the model holds then (a
// join during the pause moves the link to the joined room). Empty when the
// model went during the pause.
QCoro::Task<QString> buildInviteLink(QPointer<const core::StudioModel> model, QString contact, QUrl base);

}  // namespace velmarine::invite
