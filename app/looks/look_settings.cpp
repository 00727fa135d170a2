/*
 * Makes changed copies of a look, leaving the original as it was. The light-only overload passes
 * its values on to the full one, so the merging is done in one place.
 */
#include "app/looks/look_settings.h"

namespace velmarine::looks {

LookSettings LookSettings::copyWith(const Changes &changes) const
{
    LookSettings next = *this;
    next.m_beautyOn = changes.beautyOn.value_or(m_beautyOn);
    next.m_softLook = changes.softLook.value_or(m_softLook);
    next.m_brightness = changes.brightness.value_or(m_brightness);
    next.m_contrast = changes.contrast.value_or(m_contrast);
    next.m_warmth = changes.warmth.value_or(m_warmth);
    next.m_exposure = changes.exposure.value_or(m_exposure);
    next.m_background = changes.background.value_or(m_background);
    return next;
}

LookSettings LookSettings::copyWith(const LightChanges &changes) const
{
    // Beauty and background are not named here, so they stay empty and keep their current values.
    return copyWith(Changes{.softLook = changes.softLook,
                            .brightness = changes.brightness,
                            .contrast = changes.contrast,
                            .warmth = changes.warmth,
                            .exposure = changes.exposure});
}

}  // namespace velmarine::looks
