#pragma once

#include <QColor>

// The invite dialog keeps its dark colours whatever the theme.
namespace velmarine::invite::invite_style {

inline constexpr QColor kFill{0x0F, 0x17, 0x2A};       // FF0F172A
inline constexpr QColor kFieldFill{0x1E, 0x29, 0x3B};  // FF1E293B
inline constexpr QColor kText{0xFF, 0xFF, 0xFF};
inline constexpr QColor kAccent{0x38, 0xBD, 0xF8};       // FF38BDF8: icons, the focused field, the main button
inline constexpr QColor kMutedIcon{255, 255, 255, 138};  // white at 54 %
inline constexpr QColor kIntroText{255, 255, 255, 179};  // white at 70 %
inline constexpr QColor kLinkFill{0x06, 0x4E, 0x3B};     // FF064E3B
inline constexpr QColor kOnAccent{0x0F, 0x17, 0x2A};

inline constexpr int kContentWidth = 420;
inline constexpr double kIntroFont = 13.0;
inline constexpr double kLinkFont = 12.0;
inline constexpr int kGap = 14;

// Fields.
inline constexpr int kFieldHeight = 58;
inline constexpr int kFieldRadius = 12;
inline constexpr int kFieldPaddingH = 12;
inline constexpr int kFieldIcon = 20;
inline constexpr int kFieldIconGap = 10;
inline constexpr double kFieldLabelFont = 12.0;
inline constexpr double kFieldTextFont = 15.0;

// The box with the link.
inline constexpr int kLinkPadding = 12;
inline constexpr int kLinkRadius = 12;

}  // namespace velmarine::invite::invite_style
