/*
 * Holds the studio's layout breakpoints, the stage's width limit and the wording of its labels.
 * The functions work from their arguments and fixed constants and keep no state, so they can be
 * called in any order.
 */
#include "app/studio/studio_screen_rules.h"

#include <algorithm>

#include "app/core/room_code.h"
#include "app/studio/stage/panel_grid.h"
#include "app/studio/studio_screen_style.h"

namespace velmarine::studio {

bool isWideStudio(int pageWidth)
{
    return pageWidth >= 980;
}

bool isWideTopBar(int innerWidth)
{
    return innerWidth >= 640;
}

// The height left after the allowance is held between kMinStageHeight and 4000 before the aspect
// turns it into a width. The limits therefore apply to the height: with an aspect of 16/9, a
// height of 450 gives a width of 800.
double stageMaxWidth(double bodyHeight, core::StudioAspectRatio ratio)
{
    return std::clamp(bodyHeight - studio_screen_style::kStageHeightAllowance, studio_screen_style::kMinStageHeight,
                      4000.0)
        * stageAspect(ratio);
}

QString roomCodeChipText(const QString &roomCode, int liveCount)
{
    QString text = QStringLiteral("Code: ") + roomCode;
    // The count is filled into the suffix alone, so a room code that contains %1 stays as it is.
    if (liveCount >= 1)
        text += QStringLiteral("  (%1 Live)").arg(liveCount);
    return text;
}

QString formatElapsed(std::chrono::milliseconds elapsed)
{
    // The cast drops the part of a second, and minutes wrap at 60. For example, 3725900 ms is 3725
    // s, or 62 minutes and 5 seconds, shown as 02:05.
    const auto t = std::chrono::duration_cast<std::chrono::seconds>(elapsed).count();
    const auto minutes = (t / 60) % 60;
    const auto seconds = t % 60;
    return QStringLiteral("%1:%2").arg(minutes, 2, 10, QChar('0')).arg(seconds, 2, 10, QChar('0'));
}

QString panelCountLabel(int n)
{
    return QString::number(n) + QStringLiteral(" panel") + (n == 1 ? QString() : QStringLiteral("s"));
}

QString shapeLabel(core::StudioAspectRatio ratio)
{
    switch (ratio) {
    case core::StudioAspectRatio::landscape16x9:
        return QStringLiteral("16:9 landscape");
    case core::StudioAspectRatio::vertical9x16:
        return QStringLiteral("9:16 vertical");
    }
    // Reached for a value that matches no case. With no default label, compilers can warn when a
    // new shape is added but not handled.
    return {};
}

QString shapeItemLabel(core::StudioAspectRatio ratio)
{
    switch (ratio) {
    case core::StudioAspectRatio::landscape16x9:
        return QStringLiteral("16:9 Landscape");
    case core::StudioAspectRatio::vertical9x16:
        return QStringLiteral("9:16 Vertical");
    }
    return {};
}

}  // namespace velmarine::studio
