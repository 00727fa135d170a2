#pragma once

#include <QString>

#include "app/looks/lower_thirds/lower_third_design.h"

namespace velmarine::looks {

// Social Handle: a name card with the speaker's handle (typed as the title) in
// a bright pill, an at-sign icon standing for the at-sign.
class SocialHandleDesign final : public LowerThirdDesign
{
public:
    ui::PaintNodePtr build(const LowerThirdPlate &plate) const override;

    // The handle shown for a title: trimmed, then without the at-signs it
    // starts with (those further in stay). Empty: no pill.
    static QString handleOf(const QString &title);
};

}  // namespace velmarine::looks
