/*
 * Puts together the join link for a guest from a base address, the room code and the contact,
 * after a short pause.
 */
#include "app/invite/invite_link.h"

#include <QCoroTimer>
#include <QTimer>

#include "app/core/external_links.h"
#include "app/core/studio_model.h"
#include "build_settings.h"

namespace velmarine::invite {

QUrl defaultInviteBaseUrl()
{
    return QUrl(QString::fromUtf8(build_settings::kEdgeBaseUrl));
}

// Slashes are stripped in a loop, so a base ending in two loses both. A code of "a/b" becomes
// "a%2Fb".
QString inviteLinkFor(const QUrl &base, const QString &roomCode, const QString &contact)
{
    QString root = base.toString(QUrl::FullyEncoded);
    // A base written with a trailing slash gives the same link.
    while (root.endsWith(QLatin1Char('/')))
        root.chop(1);
    return root + QStringLiteral("/join/") + core::encodeUriComponent(roomCode) + QStringLiteral("?guest=")
        + core::encodeUriComponent(contact.trimmed());
}

QCoro::Task<QString> buildInviteLink(QPointer<const core::StudioModel> model, QString contact, QUrl base)
{
    QTimer pause;
    pause.setSingleShot(true);
    pause.start(kInviteLinkWait);
    co_await pause;
    // The model may have been destroyed during the pause, so it is tested before the room code is
    // read.
    if (!model)
        co_return QString();
    co_return inviteLinkFor(base, model->roomCodeHolder().code, contact);
}

}  // namespace velmarine::invite
