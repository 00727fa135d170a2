/*
 * Assembles a plain message dialog from a title, a text and a single closing action, and returns
 * it unopened.
 */
#include "app/studio/control_bar/recording_problem_dialog.h"

#include <QLabel>

#include "app/ui/overlay/app_dialog.h"
#include "app/ui/overlay/overlay_host.h"

namespace velmarine::studio {

ui::AppDialog *buildRecordingProblemDialog(ui::OverlayHost *host, const QString &message)
{
    auto *dialog = new ui::AppDialog(host);
    dialog->setTitle(QStringLiteral("Recording problem"));
    // Set before content() is asked for the label below; if the content is not a QLabel, the text
    // just keeps its default interaction.
    dialog->setMessage(message);
    // The details are worth copying into a bug report.
    if (auto *label = qobject_cast<QLabel *>(dialog->content()))
        label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    dialog->addCloseAction(QStringLiteral("OK"));
    return dialog;
}

}  // namespace velmarine::studio
