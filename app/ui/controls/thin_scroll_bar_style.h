#pragma once

namespace velmarine::ui {

// The thin vertical scroll bar of every scrolling surface (studio body, side
// column, sheets, dialogs, sign-in): a grey handle that reads on light and dark
// fills alike, no arrows, no track. The platform's own bar is wide and light
// and looks foreign on the glass panels.
inline constexpr char kThinScrollBarStyle[] =
    "QScrollBar:vertical { background: transparent; width: 8px; margin: 2px; }"
    "QScrollBar::handle:vertical { background: rgba(128, 128, 128, 110); border-radius: 2px; min-height: 24px; }"
    "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
    "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }";

}  // namespace velmarine::ui
