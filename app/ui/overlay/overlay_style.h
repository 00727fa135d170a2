#pragma once

#include <QColor>

#include <chrono>

namespace velmarine::ui::overlay_style {

// Modal barrier behind sheets and dialogs (black at 54 %).
inline constexpr QColor kScrim{0, 0, 0, 138};

// Surfaces of sheets, dialogs and menus.
inline constexpr QColor kSheetSurfaceDark{0x35, 0x39, 0x49};   // FF353949
inline constexpr QColor kSheetSurfaceLight{0xF1, 0xF3, 0xFF};  // FFF1F3FF

// Bottom sheets.
inline constexpr int kSheetMaxWidth = 640;
inline constexpr int kSheetTopRadius = 28;
inline constexpr double kSheetPlainMaxHeight = 9.0 / 16.0;  // of the host, when not scroll-controlled
inline constexpr double kSheetDragCloseFraction = 0.5;      // of its height dragged down
inline constexpr double kSheetFlingVelocity = 700.0;        // px/s downwards closes

// Dialogs.
inline constexpr int kDialogRadius = 28;
inline constexpr int kDialogPadding = 24;
inline constexpr int kDialogMinWidth = 280;
inline constexpr int kDialogMaxWidth = 560;
inline constexpr int kDialogOuterMargin = 40;  // kept free around the dialog
inline constexpr int kDialogTitleSize = 20;
inline constexpr int kDialogTitleWeight = 800;
inline constexpr int kDialogTitleGap = 16;
inline constexpr int kDialogActionsGap = 24;
inline constexpr int kDialogActionSpacing = 8;

// Pop-up menus.
inline constexpr QColor kMenuSurfaceDark{0x3A, 0x3E, 0x50};  // FF3A3E50
inline constexpr QColor kMenuSurfaceLight{0xFF, 0xFF, 0xFF};
inline constexpr int kMenuRadius = 12;
inline constexpr int kMenuMinWidth = 160;
inline constexpr int kMenuItemHeight = 48;
inline constexpr double kMenuItemRadius = 8.0;  // the focus ring's corners
inline constexpr int kMenuItemPadding = 14;
inline constexpr int kMenuIconSize = 20;
inline constexpr int kMenuTextSize = 14;
inline constexpr int kMenuGap = 4;  // between the anchor and the menu
inline constexpr int kMenuPadding = 6;
inline constexpr int kMenuWindowMargin = 8;
inline constexpr double kMenuHoverOverlay = 0.08;
inline constexpr double kMenuPressedOverlay = 0.14;
inline constexpr double kMenuDisabledOpacity = 0.38;

// Tooltips: the menu's surface, rounded, under the control they explain.
inline constexpr int kToolTipRadius = 8;
inline constexpr int kToolTipPaddingH = 10;
inline constexpr int kToolTipPaddingV = 6;
inline constexpr int kToolTipTextSize = 13;
inline constexpr int kToolTipWeight = 600;
inline constexpr int kToolTipGap = 6;
inline constexpr std::chrono::milliseconds kToolTipShownFor{8000};

// Snack bars.
inline constexpr int kSnackMaxWidth = 560;
inline constexpr int kSnackMargin = 16;
inline constexpr int kSnackRadius = 10;
inline constexpr int kSnackPaddingH = 16;
inline constexpr int kSnackPaddingV = 14;
inline constexpr int kSnackMinHeight = 48;  // one line without an action reads as a bar, not a strip
inline constexpr int kSnackTextSize = 14;
inline constexpr QColor kSnackFillOnLight{0x23, 0x26, 0x45};  // inverse surfaces
inline constexpr QColor kSnackTextOnLight{0xF5, 0xF6, 0xFA};
inline constexpr QColor kSnackActionOnLight{0xA5, 0xB4, 0xFF};
inline constexpr QColor kSnackFillOnDark{0xF1, 0xF3, 0xFF};
inline constexpr QColor kSnackTextOnDark{0x23, 0x26, 0x45};
inline constexpr QColor kSnackActionOnDark{0x43, 0x38, 0xCA};

}  // namespace velmarine::ui::overlay_style
