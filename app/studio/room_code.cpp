#include "room_code.h"

#include <QRandomGenerator>

namespace velmarine::studio {

static_assert(kRoomCodeAlphabetSize == 32);

QString generateRoomCode()
{
    QString code;
    code.reserve(kRoomCodeLength);
    auto *random = QRandomGenerator::system();
    for (int i = 0; i < kRoomCodeLength; ++i)
        code.append(QLatin1Char(kRoomCodeAlphabet[random->bounded(kRoomCodeAlphabetSize)]));
    return code;
}

}  // namespace velmarine::studio
