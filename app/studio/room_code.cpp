/*
 * Draws new room codes and normalises typed text into a join code, or nothing if it does not
 * qualify.
 */
#include "app/studio/room_code.h"

#include <QRandomGenerator>

#include "app/studio/studio_screen_rules.h"

namespace velmarine::studio {

static_assert(kRoomCodeAlphabetSize == 32);

QString generateRoomCode()
{
    QString code;
    code.reserve(kRoomCodeLength);
    auto *random = QRandomGenerator::system();
    // bounded() excludes its upper limit, so the index runs from 0 to 31.
    for (int i = 0; i < kRoomCodeLength; ++i)
        code.append(QLatin1Char(kRoomCodeAlphabet[random->bounded(kRoomCodeAlphabetSize)]));
    return code;
}

std::optional<QString> joinCodeFromText(const QString &text)
{
    // Trimmed and upper-cased before the checks, so " abc " is measured as three characters.
    const QString code = text.trimmed().toUpper();
    if (code.size() < kMinJoinCodeLength || !isJoinCodeInput(code))
        return std::nullopt;
    return code;
}

}  // namespace velmarine::studio
