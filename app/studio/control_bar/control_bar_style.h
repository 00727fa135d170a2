#pragma once

#include <QColor>

#include "app/ui/controls/circle_action_button_style.h"

namespace velmarine::studio::control_bar_style {

// The strip.
inline constexpr int kMaxContentWidth = 820;
inline constexpr int kPaddingH = 12;
inline constexpr int kPaddingV = 6;
inline constexpr int kSpacing = 10;
inline constexpr double kTopBorder = 1.0;

// Record button: a red disc with a glow that grows while recording.
inline constexpr int kRecordDiameter = 88;
inline constexpr int kRecordGlowMargin = 12;  // room around the disc for the glow
inline constexpr QColor kRecordLight{0xFF, 0x6B, 0x7A};
inline constexpr QColor kRecordDeep{0xD9, 0x26, 0x3A};
inline constexpr double kRecordBorder = 3.0;
inline constexpr int kRecordGlowAlphaIdle = 70;
inline constexpr int kRecordGlowAlphaRecording = 170;
inline constexpr double kRecordFont = 20.0;
inline constexpr int kRecordWeight = 900;
inline constexpr double kStopSide = 28.0;
inline constexpr double kStopRadius = 6.0;
inline constexpr double kFocusRingGap = 4.0;  // the focus ring just outside the rim

// Round buttons of the bar (end call, next speaker).
inline constexpr QColor kCircleDarkFill{0x14, 0x16, 0x20, 0xE6};
inline constexpr QColor kEndCallRed{0xE5, 0x3E, 0x4D};
inline constexpr QColor kCircleLight{0xFF, 0xFF, 0xFF};
inline constexpr double kHoverOverlay = 0.08;
inline constexpr double kPressedOverlay = 0.16;

using ui::circle_action_button_style::Tone;
// End call: red on dark while a call exists; outside one it is disabled and
// drawn in the palette's quiet colours.
inline constexpr ui::circle_action_button_style::Style kEndCallButton{
    .enabled = {Tone::fixed(kCircleDarkFill), Tone::fixed(kEndCallRed), Tone::fixed(kEndCallRed),
                Tone::fixed(kEndCallRed)},
    .disabled = {Tone::palette(&ui::AppPalette::surface), Tone::palette(&ui::AppPalette::border),
                 Tone::palette(&ui::AppPalette::mutedText), Tone::palette(&ui::AppPalette::mutedText)},
};
// Next speaker: white on dark in an accent ring, never disabled.
inline constexpr ui::circle_action_button_style::Look kNextSpeakerLook{
    Tone::fixed(kCircleDarkFill), Tone::palette(&ui::AppPalette::accent), Tone::fixed(kCircleLight),
    Tone::fixed(kCircleLight)};
inline constexpr ui::circle_action_button_style::Style kNextSpeakerButton{kNextSpeakerLook, kNextSpeakerLook};

// Tiles.
inline constexpr int kStackedTileHeight = 64;
inline constexpr double kStackedTileFont = 13.0;
inline constexpr int kMoreTileHeight = 40;
inline constexpr int kTileSpacing = 0;  // the tiles' shadow margins already space them

// More sheet.
inline constexpr QColor kCheckGreen{0x14, 0xB8, 0x8A};
inline constexpr int kSheetPaddingH = 16;
inline constexpr int kSheetPaddingTop = 18;
inline constexpr int kSheetPaddingBottom = 20;
inline constexpr double kHeadingFont = 13.0;
inline constexpr int kHeadingWeight = 900;
inline constexpr int kHeadingTopGap = 10;

}  // namespace velmarine::studio::control_bar_style
