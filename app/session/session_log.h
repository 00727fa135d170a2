#pragma once

#include <QString>

namespace velmarine::session {

// One diagnostic line of the session or the recording: "VLREC " and the text.
void logRecording(const QString &text);

}  // namespace velmarine::session
