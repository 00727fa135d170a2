#pragma once

#include <QString>

#include <QCoroTask>

#include <functional>

namespace velmarine::invite {

// Where a link goes when the user shares or copies it. On this desktop there
// is no share sheet: sharing puts the link on the clipboard and, where a mail
// program is set, opens a new mail with it.
struct InviteShare
{
    std::function<void(const QString &text)> copyToClipboard;
    std::function<QCoro::Task<bool>()> hasMailClient;
    // Opens an address in another program; never through a shell.
    std::function<bool(const QString &address)> openAddress;

    // The system clipboard, xdg-mime and the desktop's URL opener.
    static InviteShare desktop();
};

// "Share": the link to the clipboard, then the mail with the share text to
// the contact when a mail program is set. The outcome is not reported.
QCoro::Task<> shareLink(InviteShare share, QString link, QString contact);

}  // namespace velmarine::invite
