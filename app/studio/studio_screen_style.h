#pragma once

#include <QColor>
#include <QPointF>
#include <QSize>

#include "app/studio/stage/stage_style.h"
#include "app/ui/controls/dropdown_button_style.h"
#include "app/ui/theme/glass_style.h"

namespace velmarine::studio::studio_screen_style {

// Page layout.
inline constexpr int kSidePanelWidth = 380;
inline constexpr int kSidePanelPadding = 12;  // inside the side column's glass panel
inline constexpr int kPagePadding = 12;
// Small: the shadows' room around the stage and the tiles already spaces them.
inline constexpr int kBodySpacing = 4;
// Below this the studio has no room for its stage; the window keeps at least this.
inline constexpr QSize kMinimumPageSize{520, 640};

// Top bar.
inline constexpr int kTopBarPaddingH = 16;
inline constexpr int kTopBarPaddingV = 10;
inline constexpr int kTopBarRowGap = 10;
inline constexpr int kIconBadgeSize = 54;
inline constexpr double kTitleSize = 22.0;
inline constexpr int kTitleWeight = 900;
inline constexpr double kPillSize = 11.0;
inline constexpr int kPillWeight = 800;
inline constexpr int kCodeRowSpacing = 10;
inline constexpr int kCompactChipParts = 5;
inline constexpr int kCompactJoinParts = 6;

// Room-code chip.
inline constexpr int kChipHeight = 48;
inline constexpr int kChipHeightCompact = 40;
inline constexpr double kChipFont = 20.0;
inline constexpr double kChipFontCompact = 13.0;
inline constexpr int kChipWeight = 800;
inline constexpr double kChipPaddingH = 16.0;
inline constexpr double kChipPaddingHCompact = 12.0;
inline constexpr double kChipDot = 10.0;
inline constexpr double kChipDotGap = 8.0;
inline constexpr QColor kLiveDot{0x14, 0xB8, 0x8A};
inline constexpr QColor kChipYellow{0xFF, 0xE4, 0x5C};
inline constexpr QColor kChipInk{0x11, 0x16, 0x33};
inline constexpr double kChipBorder = 1.5;
inline constexpr double kCompactChipFillOpacity = 0.16;

// Join field and drop-downs.
inline constexpr int kFieldHeight = ui::dropdown_button_style::kHeight;  // the field lines up with the drop-downs
inline constexpr int kCodeFieldWidth = 112;
inline constexpr int kCodeFieldPaddingH = ui::dropdown_button_style::kPaddingH;
inline constexpr double kFieldFont = 15.0;
inline constexpr double kFieldSelectionOpacity = 0.35;
inline constexpr int kJoinButtonWidth = 64;
inline constexpr double kPillInset = 3.0;  // the Join pill inside its button
inline constexpr double kJoinFont = 14.0;

// Body.
inline constexpr int kTeleprompterTileHeight = 54;
// The row under the teleprompter tile that holds the last recording's line or
// the recording timer. It keeps its height while empty, so neither a start nor
// a stop of a recording moves the stage or pushes anything below the fold.
inline constexpr int kStatusRowHeight = 44;
inline constexpr int kStatusLineMarginV = 2;
// What the wide body keeps free beside the stage's glass height: the page
// padding above and below, the gaps, the teleprompter tile and the status row
// with the room for their shadows, and the stage's own shadow room.
inline constexpr double kMinStageHeight = 220.0;
inline constexpr double kStageHeightAllowance = 2 * kPagePadding + 2 * kBodySpacing + kTeleprompterTileHeight
    + ui::glass_style::kShadowMargins.top() + ui::glass_style::kShadowMargins.bottom() + kStatusRowHeight
    + stage_style::kGlassShadowRoom.top() + stage_style::kGlassShadowRoom.bottom();
// Opening the teleprompter scrolls its panel to the top with an ease-out.
inline constexpr int kRevealMs = 400;
inline constexpr QPointF kRevealControl1{0, 0};
inline constexpr QPointF kRevealControl2{0.58, 1};
inline constexpr QColor kOfflineFill{0xB4, 0x53, 0x09};
inline constexpr double kOfflineFont = 14.0;
inline constexpr QColor kRecordedCheck{0x14, 0xB8, 0x8A};
inline constexpr QColor kTimerColor{0xFF, 0x4D, 0x5E};
inline constexpr double kTimerFont = 16.0;

}  // namespace velmarine::studio::studio_screen_style
