#pragma once

#include <array>
#include <memory>

#include "app/core/beauty_switch.h"
#include "app/core/stage_looks.h"
#include "app/looks/backgrounds/background_layer.h"
#include "app/looks/looks_model.h"
#include "app/looks/lower_thirds/stage_lower_third.h"

namespace velmarine::looks {

// The looks as the stage reads them: the look's colour filter (made when the
// look changes), the background, and the chosen lower-third design. It owns the
// looks model and passes its notifications on; the studio's beauty row flips
// its beauty.
class StudioLooks final : public core::StageLooks, public core::BeautySwitch
{
    Q_OBJECT

public:
    explicit StudioLooks(QObject *parent = nullptr);

    LooksModel &model() { return m_model; }
    const LooksModel &model() const { return m_model; }

    core::ColorMatrix colorFilter(const core::StudioModel &studio) const override;
    const core::StageBackground &background(const core::StudioModel &studio) const override;
    const core::LowerThirdPainter *lowerThird(const core::StudioModel &studio) const override;

    bool beautyOn() const override { return m_model.look().beautyOn(); }
    void toggleBeauty() override { m_model.toggleBeauty(); }

private:
    void lookChanged();
    const BackgroundLayer &backgroundFor(VirtualBackgroundMode mode) const;

    LooksModel m_model;
    core::ColorMatrix m_filter;
    LookSettings m_filterLook;
    // One per mode, so the stage keeps what it painted until the mode changes;
    // only the current one holds its decoded picture.
    std::array<std::unique_ptr<BackgroundLayer>, kVirtualBackgroundModeCount> m_backgrounds;
    VirtualBackgroundMode m_shownBackground;
    // One per template; null where the design is not drawn yet.
    std::array<std::unique_ptr<StageLowerThird>, kLowerThirdTemplateCount> m_lowerThirds;
};

}  // namespace velmarine::looks
