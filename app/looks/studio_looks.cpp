/*
 * Keeps what the stage reads in step with the looks model. The constructor makes a layer per
 * background mode and a painter per lower-third design, and each model change then refreshes the
 * stored filter and releases the picture of a background no longer shown.
 */
#include "app/looks/studio_looks.h"

#include "app/looks/look_color_filter.h"
#include "app/looks/lower_thirds/lower_third_designs.h"

namespace velmarine::looks {

// The initialisers read m_model, so it has to stay declared before the members that use it.
StudioLooks::StudioLooks(QObject *parent)
    : core::StageLooks(parent)
    , m_filter(lookColorFilter(m_model.look()))
    , m_filterLook(m_model.look())
    , m_shownBackground(m_model.look().background())
{
    for (int i = 0; i < kVirtualBackgroundModeCount; ++i)
        m_backgrounds[std::size_t(i)] = std::make_unique<BackgroundLayer>(VirtualBackgroundMode(i));
    for (int i = 0; i < kLowerThirdTemplateCount; ++i) {
        const auto id = LowerThirdTemplateId(i);
        if (lowerThirdDesign(id))
            m_lowerThirds[std::size_t(i)] = std::make_unique<StageLowerThird>(id);
    }
    connect(&m_model, &LooksModel::changed, this, &StudioLooks::lookChanged);
}

void StudioLooks::lookChanged()
{
    // The matrix and its tables are made once per look, not per frame.
    if (m_model.look() != m_filterLook) {
        m_filterLook = m_model.look();
        m_filter = lookColorFilter(m_filterLook);
    }
    if (m_model.look().background() != m_shownBackground) {
        // Must come before the assignment below, while m_shownBackground still names the layer
        // being left.
        backgroundFor(m_shownBackground).releasePicture();
        m_shownBackground = m_model.look().background();
    }
    // Sent last, so listeners that read back the filter or background get the new ones.
    emit changed();
}

core::ColorMatrix StudioLooks::colorFilter(const core::StudioModel &) const
{
    return m_filter;
}

const BackgroundLayer &StudioLooks::backgroundFor(VirtualBackgroundMode mode) const
{
    // A value outside the catalogue shows the plain studio look.
    const int index = int(mode);
    return *m_backgrounds[std::size_t(index >= 0 && index < kVirtualBackgroundModeCount ? index : 0)];
}

const core::StageBackground &StudioLooks::background(const core::StudioModel &) const
{
    return backgroundFor(m_model.look().background());
}

const core::LowerThirdPainter *StudioLooks::lowerThird(const core::StudioModel &) const
{
    // A value outside the table shows the first design.
    const LowerThirdTemplateId id = lowerThirdTemplateFor(m_model.lowerThirdTemplate()).id;
    // The id comes from a table record, so it is within the array even when the model's value is
    // not.
    return m_lowerThirds[std::size_t(int(id))].get();
}

}  // namespace velmarine::looks
