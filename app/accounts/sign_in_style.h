#pragma once

#include <QColor>

#include <optional>

// The sign-in screen's values, in logical pixels. It is always dark, over the
// fixed violet backdrop.
namespace velmarine::accounts::sign_in_style {

inline constexpr int kColumnWidth = 320;
inline constexpr int kPagePadding = 24;
inline constexpr int kIconSize = 78;

inline constexpr double kTitleSize = 30;
inline constexpr int kTitleWeight = 900;
inline constexpr double kTaglineSize = 14;
inline constexpr int kTaglineWeight = 600;
inline constexpr QColor kTaglineColour{255, 255, 255, 214};

inline constexpr int kGapAfterIcon = 14;
inline constexpr int kGapAfterTitle = 4;
inline constexpr int kGapAfterTagline = 28;
inline constexpr int kGapBetweenFields = 12;
inline constexpr int kGapBeforeError = 12;
inline constexpr int kGapBeforeButton = 18;
inline constexpr int kGapBeforeRow = 8;
inline constexpr int kGapBeforeGuest = 10;

// Text fields: a label over a rounded box whose outline turns solid white on focus.
inline constexpr double kFieldLabelSize = 12.5;
inline constexpr int kFieldLabelWeight = 700;
inline constexpr QColor kFieldLabelColour{255, 255, 255, 200};
inline constexpr int kFieldLabelGap = 6;
inline constexpr int kFieldHeight = 46;
inline constexpr int kFieldRadius = 14;
inline constexpr int kFieldPadding = 14;
inline constexpr double kFieldTextSize = 15;
inline constexpr QColor kFieldFill{255, 255, 255, 31};
inline constexpr QColor kFieldOutline{255, 255, 255, 77};
inline constexpr QColor kFieldFocusOutline{255, 255, 255};
inline constexpr double kFieldOutlineWidth = 1.0;
inline constexpr double kFieldFocusOutlineWidth = 1.6;

inline constexpr QColor kErrorColour{0xFF, 0xD6, 0xD6};
inline constexpr double kErrorSize = 12.5;
inline constexpr int kErrorWeight = 700;

// A button of the screen: a filled pill or a bare text link.
struct ButtonStyle
{
    std::optional<QColor> fill;
    QColor label;
    double fontSize;
    int weight;
    int height;
    bool underline;
};

inline constexpr ButtonStyle kMainButton{QColor(255, 255, 255), QColor(0x4A, 0x3C, 0x9E), 15, 900, 46, false};
inline constexpr ButtonStyle kLinkButton{std::nullopt, QColor(255, 255, 255), 13.5, 700, 36, false};
inline constexpr ButtonStyle kGuestButton{std::nullopt, QColor(255, 255, 255, 225), 13.5, 700, 36, true};
inline constexpr double kBusyOpacity = 0.5;
inline constexpr double kHoverOverlay = 0.08;
inline constexpr double kPressedOverlay = 0.16;

}  // namespace velmarine::accounts::sign_in_style
