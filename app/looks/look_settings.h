#pragma once

#include <optional>

#include "app/looks/virtual_background_mode.h"

namespace velmarine::looks {

// The light sliders alone: what the lighting tab changes while dragging.
struct LightChanges
{
    std::optional<double> softLook = std::nullopt;
    std::optional<double> brightness = std::nullopt;
    std::optional<double> contrast = std::nullopt;
    std::optional<double> warmth = std::nullopt;
    std::optional<double> exposure = std::nullopt;
};

// The studio's look: one-tap beauty, five light values and the virtual
// background. Immutable: a change is a new value made with copyWith. Values are
// taken as given (the sliders set their ranges).
class LookSettings
{
public:
    struct Changes
    {
        std::optional<bool> beautyOn = std::nullopt;
        std::optional<double> softLook = std::nullopt;
        std::optional<double> brightness = std::nullopt;
        std::optional<double> contrast = std::nullopt;
        std::optional<double> warmth = std::nullopt;
        std::optional<double> exposure = std::nullopt;
        std::optional<VirtualBackgroundMode> background = std::nullopt;
    };

    bool beautyOn() const { return m_beautyOn; }
    double softLook() const { return m_softLook; }
    double brightness() const { return m_brightness; }
    double contrast() const { return m_contrast; }
    double warmth() const { return m_warmth; }
    double exposure() const { return m_exposure; }
    VirtualBackgroundMode background() const { return m_background; }

    // Every value not given keeps the current one.
    LookSettings copyWith(const Changes &changes) const;
    LookSettings copyWith(const LightChanges &changes) const;

    bool operator==(const LookSettings &) const = default;

private:
    bool m_beautyOn = false;
    double m_softLook = 0.65;
    double m_brightness = 0.0;
    double m_contrast = 1.0;
    double m_warmth = 0.0;
    double m_exposure = 0.0;
    VirtualBackgroundMode m_background = VirtualBackgroundMode::none;
};

}  // namespace velmarine::looks
