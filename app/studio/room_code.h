#pragma once

#include <QString>

namespace velmarine::studio {

// This installation's room: six characters from a 32-letter alphabet without
// the look-alikes I, O, 0 and 1.
inline constexpr char kRoomCodeAlphabet[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
inline constexpr int kRoomCodeAlphabetSize = sizeof(kRoomCodeAlphabet) - 1;
inline constexpr int kRoomCodeLength = 6;

// The room code the invite link reads; the model keeps it equal to its roomCode.
struct RoomCodeHolder
{
    QString code;
};

// A new code, each character drawn uniformly from the process-wide secure
// random generator (a room code is all that keeps strangers out of a room).
QString generateRoomCode();

}  // namespace velmarine::studio
