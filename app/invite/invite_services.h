#pragma once

#include <QUrl>

#include "app/invite/invite_link.h"
#include "app/invite/invite_share.h"

namespace velmarine::invite {

// What the invite dialog reaches beyond the model: the edge service the links
// point at, and where shared and copied links go.
struct InviteServices
{
    QUrl base;
    InviteShare share;

    // The build's edge service and the desktop's clipboard and mail program.
    static InviteServices desktop() { return {defaultInviteBaseUrl(), InviteShare::desktop()}; }
};

}  // namespace velmarine::invite
