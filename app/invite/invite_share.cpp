/*
 * Binds the share hooks to the desktop and runs a share: the link is copied first, and a mail is
 * opened only after the awaited check reports a mail program.
 */
#include "app/invite/invite_share.h"

#include <QClipboard>
#include <QGuiApplication>

#include "app/core/external_links.h"
#include "app/invite/invite_mail.h"

namespace velmarine::invite {

InviteShare InviteShare::desktop()
{
    InviteShare share;
    share.copyToClipboard = [](const QString &text) {
        if (QClipboard *clipboard = QGuiApplication::clipboard())
            clipboard->setText(text);
    };
    share.hasMailClient = desktopHasMailClient;
    share.openAddress = core::openExternalUrl;
    return share;
}

// The arguments are held by value, since the coroutine reads them again after its suspension.
QCoro::Task<> shareLink(InviteShare share, QString link, QString contact)
{
    if (share.copyToClipboard)
        share.copyToClipboard(link);
    if (!share.hasMailClient || !share.openAddress)
        co_return;
    const bool hasMailClient = co_await share.hasMailClient();
    if (hasMailClient)
        share.openAddress(inviteMailUrl(contact, inviteShareText(link)));
}

}  // namespace velmarine::invite
