#pragma once

#include <QRandomGenerator>
#include <QString>

#include "app/core/room_code.h"

namespace velmarine::testing {

// A fresh room for each test, so tests sharing an edge never meet: characters
// of the app's alphabet, six by default, a code the join field takes as typed.
inline QString newRoomCode(int length = core::kRoomCodeLength)
{
    QString code;
    for (int i = 0; i < length; ++i)
        code += QLatin1Char(core::kRoomCodeAlphabet[QRandomGenerator::global()->bounded(core::kRoomCodeAlphabetSize)]);
    return code;
}

}  // namespace velmarine::testing
