#include "host/window_placement.h"

#include <algorithm>

namespace velmarine::host {

namespace {

// The screen that holds most of the rectangle's top strip, if any holds enough of it.
std::optional<QRect> screenHolding(const QRect &window, const QList<QRect> &screens)
{
    const QRect titleStrip(window.topLeft(), QSize(window.width(), kMinimumOnScreen.height()));
    std::optional<QRect> best;
    int bestArea = 0;
    for (const QRect &screen : screens) {
        const QRect shared = screen.intersected(titleStrip);
        const int area = shared.width() * shared.height();
        if (shared.width() >= kMinimumOnScreen.width() && shared.height() >= kMinimumOnScreen.height()
            && area > bestArea) {
            best = screen;
            bestArea = area;
        }
    }
    return best;
}

// The rectangle shrunk to fit the screen and moved onto it.
QRect keptOn(const QRect &window, const QRect &screen)
{
    const QSize size = window.size().boundedTo(screen.size());
    const int x = std::clamp(window.x(), screen.left(), screen.right() + 1 - size.width());
    const int y = std::clamp(window.y(), screen.top(), screen.bottom() + 1 - size.height());
    return QRect(QPoint(x, y), size);
}

}  // namespace

WindowPlacement initialWindowPlacement(const std::optional<WindowPlacement> &saved, const QList<QRect> &screens,
                                       const QRect &primary)
{
    if (saved && saved->geometry.isValid()) {
        if (const auto screen = screenHolding(saved->geometry, screens))
            return {keptOn(saved->geometry, *screen), saved->maximized};
    }
    if (!primary.isValid())
        return {QRect(QPoint(0, 0), kDefaultWindowSize), false};
    const QSize available = primary.size();
    const bool small = available.width() < kMaximizeBelow.width() || available.height() < kMaximizeBelow.height();
    // A maximized window keeps a sensible size for when it is restored.
    const QSize size = small ? kDefaultWindowSize.boundedTo(available)
                             : QSize(int(available.width() * kScreenShare), int(available.height() * kScreenShare));
    const QPoint topLeft(primary.left() + (available.width() - size.width()) / 2,
                         primary.top() + (available.height() - size.height()) / 2);
    return {QRect(topLeft, size), small};
}

}  // namespace velmarine::host
