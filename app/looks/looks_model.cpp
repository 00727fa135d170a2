/*
 * Holds the current look and design, replacing the whole look value on each change and then
 * emitting changed(), so listeners already read the new state.
 */
#include "app/looks/looks_model.h"

namespace velmarine::looks {

void LooksModel::toggleBeauty()
{
    m_look = m_look.copyWith(LookSettings::Changes{.beautyOn = !m_look.beautyOn()});
    emit changed();
}

void LooksModel::updateLook(const LightChanges &changes)
{
    m_look = m_look.copyWith(changes);
    emit changed();
}

void LooksModel::resetLook()
{
    // Starts from default settings and carries over the two values that are kept.
    m_look = LookSettings().copyWith(
        LookSettings::Changes{.beautyOn = m_look.beautyOn(), .background = m_look.background()});
    emit changed();
}

void LooksModel::selectBackground(VirtualBackgroundMode mode)
{
    m_look = m_look.copyWith(LookSettings::Changes{.background = mode});
    emit changed();
}

void LooksModel::selectLowerThirdTemplate(const LowerThirdTemplate &record)
{
    // Only the id is kept; currentLowerThirdTemplate() looks the record up on each call and
    // applies the brand colour given then.
    m_lowerThirdTemplate = record.id;
    emit changed();
}

LowerThirdTemplate LooksModel::currentLowerThirdTemplate(std::optional<QRgb> brandColor) const
{
    return withBrandAccent(lowerThirdTemplateFor(m_lowerThirdTemplate), brandColor);
}

}  // namespace velmarine::looks
