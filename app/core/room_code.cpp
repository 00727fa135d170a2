/*
 * Makes random room codes and checks typed ones; the typing check is reused on the finished code.
 */
#include "app/core/room_code.h"

#include <QRandomGenerator>

#include <algorithm>

namespace velmarine::core {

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

bool isJoinCodeInput(const QString &text)
{
    if (text.size() > kRoomCodeLength)
        return false;
    // The ASCII limit comes first because isLetter() and isDigit() accept other scripts too.
    return std::all_of(text.begin(), text.end(),
                       [](QChar c) { return c.unicode() < 128 && (c.isLetter() || c.isDigit()); });
}

std::optional<QString> joinCodeFromText(const QString &text)
{
    const QString code = text.trimmed().toUpper();
    // The minimum length also rejects empty text, which isJoinCodeInput() accepts: " ab2c " gives
    // "AB2C", "abc" gives none.
    if (code.size() < kMinJoinCodeLength || !isJoinCodeInput(code))
        return std::nullopt;
    return code;
}

}  // namespace velmarine::core
