/*
 * Writes diagnostic lines at info level; noquote() keeps quotation marks out of them.
 */
#include "app/session/session_log.h"

Q_LOGGING_CATEGORY(lcSession, "velmarine.session")

namespace velmarine::session {

void logRecording(const QString &text)
{
    qCInfo(lcSession).noquote() << QStringLiteral("VLREC ") + text;
}

}  // namespace velmarine::session
