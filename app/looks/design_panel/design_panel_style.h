/*
 * Gathers compile-time constants that the panel's layouts and painting code read, usually through
 * the alias `style`. Several values are added together or compared where they are used, so
 * changing one can shift its neighbours. Colours are 32-bit values with alpha in the top byte, so
 * a leading FF means opaque.
 */
#pragma once

#include <QRgb>

#include <array>

// The design panel's sizes, in logical pixels, and its fixed colours.
namespace velmarine::looks::design_panel_style {

// The tab row.
inline constexpr int kTabPaddingV = 10;
inline constexpr double kTabFont = 13.5;
inline constexpr int kTabWeight = 800;
inline constexpr double kTabUnderline = 2.5;
// Space between the tab row and the body below it.
inline constexpr int kTabBodyGap = 12;

// Section titles and texts of the tabs.
inline constexpr double kSectionTitleFont = 14.0;
inline constexpr int kSectionTitleWeight = 900;
// Applied as the heading's own margins, so a background group's title takes 6 + 8 = 14 px besides
// its text.
inline constexpr int kSectionTitleAbove = 6;
inline constexpr int kSectionTitleBelow = 8;
inline constexpr double kSectionTextFont = 12.0;
inline constexpr double kLabelFont = 13.0;
inline constexpr int kLabelWeight = 700;

// The switch.
inline constexpr int kSwitchWidth = 46;
inline constexpr int kSwitchHeight = 28;

// The lower-thirds tab: the design cards.
inline constexpr int kCardColumns = 2;
// A card 135 wide is thus 100 high.
inline constexpr double kCardAspect = 1.35;  // width : height in the grid
inline constexpr int kCardGap = 10;
inline constexpr int kCardStripHeight = 128;
inline constexpr int kCardStripWidth = 112;
inline constexpr double kCardRadius = 18;
inline constexpr double kCardBorderSelected = 2;
inline constexpr double kCardBorder = 1.2;
inline constexpr double kCardShadowBlur = 10;
inline constexpr double kCardShadowOffsetY = 4;
inline constexpr int kCardPreviewInset = 6;
inline constexpr int kCardNamePaddingH = 8;
inline constexpr int kCardNamePaddingV = 6;
inline constexpr double kCardNameFont = 11.0;
inline constexpr int kCardNameWeight = 800;
inline constexpr QRgb kCardPreviewTop = 0xFF5B6280;
inline constexpr QRgb kCardPreviewBottom = 0xFF2D3040;

// The brand swatches.
inline constexpr int kSwatchStripHeight = 38;
// Width and height alike, 4 px less than the strip's height above.
inline constexpr int kSwatchSize = 34;
inline constexpr int kSwatchGap = 10;
inline constexpr double kSwatchBorderSelected = 3;
inline constexpr double kSwatchBorder = 1.2;
inline constexpr double kSwatchIcon = 14;
// A swatch counts as selected only if all 32 bits equal the brand colour, so changing an entry,
// even just its alpha, means a colour chosen earlier no longer matches it.
inline constexpr std::array<QRgb, 9> kBrandSwatches{0xFF3B82F6, 0xFF14B8A6, 0xFF22C55E, 0xFFF59E0B, 0xFFEF4444,
                                                    0xFFEC4899, 0xFF8B5CF6, 0xFFD4AF37, 0xFFF5F5F5};
// Stops are spaced by index / (size - 1), so the array needs at least two entries.
inline constexpr std::array<QRgb, 3> kNoBrandGradient{0xFF38BDF8, 0xFFE17CFF, 0xFFF59E0B};

// The names editor.
inline constexpr double kEditorRadius = 16;
inline constexpr int kEditorPadding = 12;
inline constexpr int kEditorGap = 8;
inline constexpr int kEditorsGap = 10;
inline constexpr int kFieldHeight = 50;
inline constexpr double kFieldRadius = 12;
inline constexpr int kFieldPaddingH = 12;
inline constexpr double kFieldLabelFont = 11.5;
inline constexpr double kFieldTextFont = 14.0;
inline constexpr int kFieldTextWeight = 700;

// The lighting tab.
inline constexpr double kRowTitleFont = 15.0;
inline constexpr int kRowTitleWeight = 700;
inline constexpr double kRowSubtitleFont = 12.5;
inline constexpr int kSliderTicks = 1000;  // slider positions between min and max

// The backgrounds tab.
inline constexpr int kInfoPadding = 10;
inline constexpr double kInfoRadius = 14;
// A double for painting, but cast to int when added to the text's left margin, so a fraction would
// be dropped there.
inline constexpr double kInfoIcon = 18;
inline constexpr int kInfoGap = 8;
inline constexpr double kInfoFont = 11.5;
inline constexpr int kTileColumns = 3;
// Slightly taller than wide: a tile 95 wide is 100 high.
inline constexpr double kTileAspect = 0.95;  // width : height
inline constexpr int kTileGap = 8;
inline constexpr double kTileRadius = 14;
// Strokes are inset by half their width, so the thicker one grows inwards and the tile keeps its
// size.
inline constexpr double kTileBorderSelected = 2.2;
inline constexpr double kTileBorder = 1;
// Handed to each tile's background layer along with its mode; the tile's own box is still what the
// layer is painted into.
inline constexpr int kTileCacheWidth = 720;
inline constexpr double kTileLabelFont = 11.0;
inline constexpr int kTileLabelWeight = 800;
// With the inset of 6, the check covers 6 to 24 px from the tile's top-left corner.
inline constexpr double kTileCheck = 18;
inline constexpr int kTileCheckInset = 6;

// The look sheet.
inline constexpr double kSheetRadius = 28;
inline constexpr QRgb kSheetFillDark = 0xFF353949;
inline constexpr QRgb kSheetFillLight = 0xFFF1F3FF;
inline constexpr int kSheetPaddingH = 16;
inline constexpr int kSheetPaddingTop = 14;
inline constexpr int kSheetPaddingBottom = 16;
inline constexpr int kHandleWidth = 44;
inline constexpr int kHandleHeight = 4;
inline constexpr double kHandleRadius = 9;
inline constexpr int kHandleGap = 10;

}  // namespace velmarine::looks::design_panel_style
