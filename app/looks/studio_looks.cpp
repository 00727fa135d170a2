#include "app/looks/studio_looks.h"

#include "app/core/plain_stage_looks.h"
#include "app/looks/look_color_filter.h"
#include "app/looks/lower_thirds/lower_third_designs.h"

namespace velmarine::looks {

namespace {

QList<QColor> defaultBackgroundColours()
{
    QList<QColor> colours;
    for (const QRgb c : core::kDefaultBackground)
        colours.append(QColor::fromRgba(c));
    return colours;
}

}  // namespace

StudioLooks::StudioLooks(QObject *parent)
    : core::StageLooks(parent)
    , m_filter(lookColorFilter(m_model.look()))
    , m_filterLook(m_model.look())
    , m_background(defaultBackgroundColours())
{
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
    emit changed();
}

core::ColorMatrix StudioLooks::colorFilter(const core::StudioModel &) const
{
    return m_filter;
}

const core::StageBackground &StudioLooks::background(const core::StudioModel &) const
{
    return m_background;
}

const core::LowerThirdPainter *StudioLooks::lowerThird(const core::StudioModel &) const
{
    // A value outside the table shows the first design.
    const LowerThirdTemplateId id = lowerThirdTemplateFor(m_model.lowerThirdTemplate()).id;
    return m_lowerThirds[std::size_t(int(id))].get();
}

}  // namespace velmarine::looks
