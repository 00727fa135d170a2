#include "app/session/session_log.h"

#include <QDebug>

namespace velmarine::session {

void logRecording(const QString &text)
{
    qInfo().noquote() << QStringLiteral("VLREC ") + text;
}

}  // namespace velmarine::session
