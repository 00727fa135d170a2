#pragma once

#include <QString>

#include <QCoroTask>

namespace velmarine::invite {

// The text a shared link travels in.
QString inviteShareText(const QString &link);

// A mailto address that opens a new mail with the text as its body, addressed
// to the contact when the contact is an e-mail address (a phone number leaves
// the recipient empty). Every part is percent-encoded, so nothing the user
// typed can add a recipient, a header or another query item.
QString inviteMailUrl(const QString &contact, const QString &text);

// Whether the desktop has a program for mailto addresses (the default
// x-scheme-handler/mailto of xdg-mime on PATH). Asked without a shell; no
// xdg-mime, no answer within two seconds, a failed query or an empty answer: no.
QCoro::Task<bool> desktopHasMailClient();

}  // namespace velmarine::invite
