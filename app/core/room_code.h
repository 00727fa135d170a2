#pragma once

#include <QString>

#include <optional>

namespace velmarine::core {

// This installation's room: six characters from a 32-letter alphabet without
// the look-alikes I, O, 0 and 1.
inline constexpr char kRoomCodeAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
inline constexpr int kRoomCodeAlphabetSize = sizeof(kRoomCodeAlphabet) - 1;
inline constexpr int kRoomCodeLength = 6;
// A code typed to join may be shorter than the own codes.
inline constexpr int kMinJoinCodeLength = 4;

// The room code the invite link reads; the model keeps it equal to its roomCode.
struct RoomCodeHolder
{
    QString code;
};

// A new code, each character drawn uniformly from the process-wide secure
// random generator (a room code is all that keeps strangers out of a room).
QString generateRoomCode();

// What the join field lets through: letters and digits, at most six.
bool isJoinCodeInput(const QString &text);

// A code typed to join, trimmed and upper-cased; none unless it is what the
// join field lets through (letters and digits, at most six) and at least four
// long. Every code that reaches a request path passes here first.
std::optional<QString> joinCodeFromText(const QString &text);

}  // namespace velmarine::core
