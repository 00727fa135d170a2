/*
 * Fixes the sizes, font weights and colours of the script editor as compile-time constants, so
 * that the sheet and its script field draw on one set of values.
 */
#pragma once

#include <QColor>

namespace velmarine::prompter::script_editor_style {

// The sheet: dark blue with rounded top corners.
inline constexpr QColor kSheetFill{0x0D, 0x2E, 0x63};
inline constexpr int kPaddingH = 20;
inline constexpr int kPaddingTop = 20;
inline constexpr int kPaddingBottom = 20;
// Used as layout spacing, so it falls between neighbouring sections and not at the sheet's edges.
inline constexpr int kSectionGap = 12;

// Title row.
inline constexpr QColor kTitleIconColor{0x7C, 0xE8, 0xFF};
inline constexpr int kTitleIconSize = 24;
inline constexpr int kTitleGap = 8;
inline constexpr double kTitleFont = 18;
inline constexpr int kTitleWeight = 800;

// Help text.
inline constexpr double kHelpFont = 12;
// The fourth number is the alpha out of 255: 0.7 * 255 = 178.5, rounded up to 179.
inline constexpr QColor kHelpColor{0xFF, 0xFF, 0xFF, 179};  // 70 %

// The row of saved scripts: chips 8 apart, rows 6 apart.
inline constexpr int kChipSpacing = 8;
inline constexpr int kChipRunSpacing = 6;
inline constexpr double kSavedLabelFont = 12;
inline constexpr int kSavedLabelWeight = 700;
inline constexpr int kChipHeight = 32;
inline constexpr int kChipPaddingH = 10;
inline constexpr double kChipRadius = 8;
inline constexpr double kChipFont = 12;
inline constexpr int kChipWeight = 600;
inline constexpr int kChipIconSize = 16;
inline constexpr int kChipIconGap = 6;
inline constexpr QColor kChipFill{0xFF, 0xFF, 0xFF, 26};    // 10 %
inline constexpr QColor kChipBorder{0xFF, 0xFF, 0xFF, 77};  // 30 %
inline constexpr QColor kChipDeleteColor{0xFF, 0xFF, 0xFF, 179};
inline constexpr double kChipHoverOverlay = 0.08;
inline constexpr double kChipPressedOverlay = 0.16;

// The script field: grows to 8 lines, then scrolls.
inline constexpr int kFieldMaxLines = 8;
inline constexpr QColor kFieldFill{0x0A, 0x22, 0x4A};
inline constexpr QColor kFieldBorder{0xFF, 0xFF, 0xFF, 61};  // 24 %
inline constexpr QColor kFieldFocusBorder{0x7C, 0xE8, 0xFF};
inline constexpr double kFieldRadius = 12;
// Distance from the outline to the words. ScriptField puts 12 - 4 = 8 of it in its style sheet,
// and the text document's own margin, 4 by default, makes up the rest.
inline constexpr int kFieldPadding = 12;
inline constexpr double kFieldFont = 13;

}  // namespace velmarine::prompter::script_editor_style
