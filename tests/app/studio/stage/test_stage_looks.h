#pragma once

#include "app/core/color_matrix.h"
#include "app/core/lower_third_painter.h"
#include "app/core/plain_stage_looks.h"

// The plain studio look with a colour filter and a lower-third design of the
// test's own.
class TestStageLooks final : public velmarine::core::StageLooks
{
public:
    velmarine::core::ColorMatrix filter;  // the identity unless set
    const velmarine::core::LowerThirdPainter *design = nullptr;

    velmarine::core::ColorMatrix colorFilter(const velmarine::core::StudioModel &) const override { return filter; }
    const velmarine::core::StageBackground &background(const velmarine::core::StudioModel &model) const override
    {
        return m_plain.background(model);
    }
    const velmarine::core::LowerThirdPainter *lowerThird(const velmarine::core::StudioModel &) const override
    {
        return design;
    }

private:
    velmarine::core::PlainStageLooks m_plain;
};

// The beauty look's matrix: a gain and a lift on every colour channel, so every
// pixel goes through the filter.
inline velmarine::core::ColorMatrix beautyMatrix()
{
    return velmarine::core::ColorMatrix(
        {0.97f, 0, 0, 0, 16.6f, 0, 0.948f, 0, 0, 16.6f, 0, 0, 0.948f, 0, 16.6f, 0, 0, 0, 1, 0});
}
