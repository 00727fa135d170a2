#pragma once

#include <QList>
#include <QRect>

#include <optional>

namespace velmarine::host {

// Where the main window opens. Screens are given by their available
// geometry (without panels and docks).
struct WindowPlacement
{
    QRect geometry;  // the window's content, without the frame
    bool maximized = false;

    bool operator==(const WindowPlacement &) const = default;
};

// The last placement the user left, when it still fits on one of the screens:
// its size shrunk to that screen and its position moved onto it. Otherwise a
// fresh one on the primary screen: maximized on a small screen, where the
// studio needs every pixel, else centred and most of its size. No screen at
// all: the plain default size.
WindowPlacement initialWindowPlacement(const std::optional<WindowPlacement> &saved, const QList<QRect> &screens,
                                       const QRect &primary);

// The size a window opens at when nothing else says.
inline constexpr QSize kDefaultWindowSize{1280, 800};
// Below this available size the window opens maximized.
inline constexpr QSize kMaximizeBelow{1440, 900};
// Share of a larger screen a fresh window takes.
inline constexpr double kScreenShare = 0.85;
// How much of a saved window must stay on a screen for it to open there: the
// strip with its title bar, to grab it by.
inline constexpr QSize kMinimumOnScreen{160, 48};

}  // namespace velmarine::host
