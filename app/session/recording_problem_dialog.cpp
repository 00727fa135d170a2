/*
 * Builds the dialog that reports a recording problem, with the message and an OK action. Its text
 * becomes selectable when the content is a QLabel; otherwise the dialog is returned without that.
 */
#include "app/session/recording_problem_dialog.h"

#include <QLabel>

#include "app/studio/app_dialog.h"
#include "app/studio/overlay_host.h"

namespace velmarine::session {

studio::AppDialog *buildRecordingProblemDialog(studio::OverlayHost *host, const QString &message)
{
    auto *dialog = new studio::AppDialog(host);
    dialog->setTitle(QStringLiteral("Recording problem"));
    dialog->setMessage(message);
    // The details are worth copying into a bug report.
    if (auto *label = qobject_cast<QLabel *>(dialog->content()))
        label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    dialog->addCloseAction(QStringLiteral("OK"));
    return dialog;
}

}  // namespace velmarine::session
