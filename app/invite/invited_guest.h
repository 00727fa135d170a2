#pragma once

#include <QString>
#include <QUrl>

#include <QCoroTask>

namespace velmarine::core {
class StageLayout;
class StudioModel;
}  // namespace velmarine::core

namespace velmarine::invite {

// Reserves a panel for an invited guest and writes the guest onto its card;
// the texts are trimmed here. Below four panels one more panel is shown and
// its card becomes the guest's ("Guest " + its number and "Guest Speaker"
// where name or title are empty). At four panels the guest's contact goes
// onto panel 2's card, which keeps its name and title where those are empty.
// The local user's own card is never the guest's: where the new panel is the
// own one (a guest whose panel lay beyond the count) one more panel is shown,
// and at four panels the first panel from 2 on that is not the own one is
// used. Does not notify. The index of the guest's card.
int placeInvitedGuest(core::StageLayout &stage, const QString &contact, const QString &name, const QString &title);

// The invite of the dialog: places the guest and notifies at once (the panel is
// added even when nobody waits for the link), then completes with the link to
// the model's room (buildInviteLink).
QCoro::Task<QString> addInvitedGuest(core::StudioModel &model, QString contact, QString name, QString title, QUrl base);

}  // namespace velmarine::invite
