#pragma once

#include <QColor>
#include <QString>

#include "app/looks/lower_thirds/lower_third_template.h"

namespace velmarine::looks {

// What a design draws one plate from: the speaker's texts, the template (its
// accent already the brand colour where one is set), the compact flag and the
// name and title sizes that follow from it.
struct LowerThirdPlate
{
    QString name;
    QString title;
    QString initials;
    LowerThirdTemplate look;
    bool compact = false;
    double nameSize = 16;     // N
    double titleSize = 12.5;  // T

    // A design value: `normal` on a full plate, `small` on a compact one.
    double pick(double normal, double small) const { return compact ? small : normal; }
    // The title part is drawn for any title that is not empty (not trimmed).
    bool hasTitle() const { return !title.isEmpty(); }
    QColor accent() const { return QColor::fromRgba(look.accent); }
    QColor background() const { return QColor::fromRgba(look.background); }
    QColor textColor() const { return QColor::fromRgba(look.textColor); }
};

}  // namespace velmarine::looks
