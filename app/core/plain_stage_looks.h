#pragma once

#include <QRgb>

#include "app/core/gradient_background.h"
#include "app/core/stage_looks.h"

namespace velmarine::core {

// The default background's gradient, top-left to bottom-right.
inline constexpr QRgb kDefaultBackground[] = {0xFFB8C0FF, 0xFFD8B4FE, 0xFFBDE0FE};

// The plain studio look: pictures as they come (the identity filter), the
// default background's gradient and no lower thirds.
class PlainStageLooks final : public StageLooks
{
public:
    PlainStageLooks();

    ColorMatrix colorFilter(const StudioModel &model) const override;
    const StageBackground &background(const StudioModel &model) const override;
    const LowerThirdPainter *lowerThird(const StudioModel &model) const override;

private:
    GradientBackground m_background;
};

}  // namespace velmarine::core
