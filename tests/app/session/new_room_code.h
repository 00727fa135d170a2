#pragma once

#include <QRandomGenerator>
#include <QString>

namespace velmarine::testing {

// A fresh room for each test, so tests sharing an edge never meet.
inline QString newRoomCode(const QString &prefix)
{
    QString code = prefix + QLatin1Char('-');
    for (int i = 0; i < 8; ++i)
        code += QLatin1Char("ABCDEFGHJKLMNPQRSTUVWXYZ23456789"[QRandomGenerator::global()->bounded(32)]);
    return code;
}

}  // namespace velmarine::testing
