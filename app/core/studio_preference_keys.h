#pragma once

#include <QString>

// The studio's keys in the preference store, with the type each is stored as.
namespace velmarine::core::prefkeys {

inline const QString kRoomCode = QStringLiteral("host_room_code");          // string, written once
inline const QString kDark = QStringLiteral("pref_dark");                   // bool
inline const QString kFollowSystem = QStringLiteral("pref_follow_system");  // bool
inline const QString kQuality = QStringLiteral("pref_quality");             // int
inline const QString kVoice = QStringLiteral("pref_voice");                 // bool
inline const QString kPerPerson = QStringLiteral("pref_perperson");         // bool
inline const QString kBrand = QStringLiteral("pref_brand");                 // int: 32-bit ARGB, absent = none
inline const QString kName = QStringLiteral("pref_name");                   // string
inline const QString kTitle = QStringLiteral("pref_title");                 // string

}  // namespace velmarine::core::prefkeys
