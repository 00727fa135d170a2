#pragma once

#include <QString>

namespace velmarine::ui {
class AppDialog;
class OverlayHost;
}  // namespace velmarine::ui

namespace velmarine::studio {

// The dialog that tells why a recording was not saved: titled "Recording
// problem", the message as selectable text, and "OK", which closes it. Built on
// the host; the caller opens it.
ui::AppDialog *buildRecordingProblemDialog(ui::OverlayHost *host, const QString &message);

}  // namespace velmarine::studio
