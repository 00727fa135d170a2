/*
 * Puts an invited guest on the stage and then builds the invite link. The placement picks a panel,
 * growing the stage if it can, and rewrites that panel's speaker card; the coroutine wraps it,
 * notifies once and awaits the link.
 */
#include "app/invite/invited_guest.h"

#include <QPointer>

#include "app/core/stage_layout.h"
#include "app/core/studio_model.h"
#include "app/invite/invite_link.h"

namespace velmarine::invite {

namespace {

constexpr int kMaxPanels = core::StageLayout::kMaxPanels;

// The card a guest takes at four panels: panel 2, unless that is the own one.
int fullStageIndex(int ownSlot)
{
    for (int index = 1; index < kMaxPanels; ++index) {
        if (index != ownSlot)
            return index;
    }
    return 1;
}

}  // namespace

int placeInvitedGuest(core::StageLayout &stage, const QString &contact, const QString &name, const QString &title)
{
    const QString guestContact = contact.trimmed();
    const QString guestName = name.trimmed();
    const QString guestTitle = title.trimmed();
    const int own = stage.mySlot();

    if (stage.panelCount() < kMaxPanels) {
        stage.choosePanelCount(stage.panelCount() + 1);
        // The panel just revealed may be the user's own. With two panels and own slot 2, the count
        // goes to 3, then to 4, and the guest gets index 3.
        if (stage.panelCount() - 1 == own && stage.panelCount() < kMaxPanels)
            stage.choosePanelCount(stage.panelCount() + 1);
        const int index = stage.panelCount() - 1;
        // Still the own panel when three were shown and the own slot is 3: the count is now 4 and
        // cannot grow, so the code below picks index 1.
        if (index != own) {
            const core::SpeakerCard &card = stage.speakers()[index];
            stage.setSpeaker(index,
                             card.copyWith({
                                 .name = guestName.isEmpty() ? QStringLiteral("Guest %1").arg(index + 1) : guestName,
                                 .title = guestTitle.isEmpty() ? QStringLiteral("Guest Speaker") : guestTitle,
                                 .contact = guestContact,
                             }));
            return index;
        }
    }

    const int index = fullStageIndex(own);
    const core::SpeakerCard &card = stage.speakers()[index];
    // An empty contact still replaces the card's old one, unlike an empty name or title.
    stage.setSpeaker(index,
                     card.copyWith({
                         .name = guestName.isEmpty() ? card.name() : guestName,
                         .title = guestTitle.isEmpty() ? card.title() : guestTitle,
                         .contact = guestContact,
                     }));
    return index;
}

QCoro::Task<QString> addInvitedGuest(core::StudioModel &model, QString contact, QString name, QString title, QUrl base)
{
    // All of this runs before the first suspension, so the panel is in place
    // whatever becomes of the caller during the pause.
    placeInvitedGuest(model.stage(), contact, name, title);
    model.stage().notify();
    // The QPointer turns null if the model is destroyed while the link is awaited.
    co_return co_await buildInviteLink(QPointer<const core::StudioModel>(&model), contact, base);
}

}  // namespace velmarine::invite
