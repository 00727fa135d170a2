/*
 * Gives the stage a look that never consults the model: one background, built in the constructor,
 * is returned by reference on each call, so the stage can keep what it painted.
 */
#include "app/core/plain_stage_looks.h"

namespace velmarine::core {

namespace {

QList<QColor> defaultBackgroundColours()
{
    QList<QColor> colours;
    // fromRgba keeps the alpha byte, which QColor's QRgb constructor ignores.
    for (const QRgb c : kDefaultBackground)
        colours.append(QColor::fromRgba(c));
    return colours;
}

}  // namespace

PlainStageLooks::PlainStageLooks()
    : m_background(defaultBackgroundColours())
{
}

ColorMatrix PlainStageLooks::colorFilter(const StudioModel &) const
{
    return ColorMatrix();
}

const StageBackground &PlainStageLooks::background(const StudioModel &) const
{
    return m_background;
}

const LowerThirdPainter *PlainStageLooks::lowerThird(const StudioModel &) const
{
    return nullptr;
}

}  // namespace velmarine::core
