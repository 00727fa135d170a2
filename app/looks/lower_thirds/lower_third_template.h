#pragma once

#include <QRgb>
#include <QString>

#include <array>
#include <optional>

#include "app/looks/lower_thirds/lower_third_template_id.h"

namespace velmarine::looks {

// One lower-third design as the table lists it: its name (what the design
// cards show), a description, and the accent, background and text colours its
// drawing starts from (ARGB).
struct LowerThirdTemplate
{
    LowerThirdTemplateId id = LowerThirdTemplateId::cleanMinimal;
    QString name;
    QString description;
    QRgb accent = 0;
    QRgb background = 0;
    QRgb textColor = 0;

    bool operator==(const LowerThirdTemplate &) const = default;
};

// The 17 designs in the order of LowerThirdTemplateId: record i has id i.
const std::array<LowerThirdTemplate, kLowerThirdTemplateCount> &lowerThirdTemplates();

// The table's record of the id; the first record for a value outside the table.
const LowerThirdTemplate &lowerThirdTemplateFor(LowerThirdTemplateId id);

// The record with the brand colour as its accent when one is set; else the
// record itself.
LowerThirdTemplate withBrandAccent(const LowerThirdTemplate &record, std::optional<QRgb> brandColor);

}  // namespace velmarine::looks
