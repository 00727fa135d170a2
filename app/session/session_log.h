#pragma once

#include <QLoggingCategory>
#include <QString>

// The studio session's own lines: the "VLREC " lines of recording, saving and
// the background chain.
Q_DECLARE_LOGGING_CATEGORY(lcSession)

namespace velmarine::session {

// One diagnostic line of the session or the recording: "VLREC " and the text.
void logRecording(const QString &text);

}  // namespace velmarine::session
