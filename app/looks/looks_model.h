#pragma once

#include <QObject>
#include <QRgb>

#include <optional>

#include "app/looks/look_settings.h"
#include "app/looks/lower_thirds/lower_third_template.h"

namespace velmarine::looks {

// The studio's look as the user sets it: the look settings and the chosen
// lower-third design. It lives for the life of the app, is never stored and
// never sent to the other participants. Every operation ends with one
// changed(), even when a value stays the same (a slider notifies on every drag
// step).
class LooksModel final : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    const LookSettings &look() const { return m_look; }
    LowerThirdTemplateId lowerThirdTemplate() const { return m_lowerThirdTemplate; }

    // Flips beauty: a switch's own new value is not needed.
    void toggleBeauty();
    // Takes exactly the slider values given; beauty and the background stay.
    void updateLook(const LightChanges &changes);
    // The five slider values back to their first values; beauty and the
    // background stay.
    void resetLook();
    // Makes the mode the studio's background.
    void selectBackground(VirtualBackgroundMode mode);
    void selectLowerThirdTemplate(const LowerThirdTemplate &record);

    // The chosen design's record, its accent the brand colour when one is set.
    LowerThirdTemplate currentLowerThirdTemplate(std::optional<QRgb> brandColor) const;

signals:
    void changed();

private:
    LookSettings m_look;
    LowerThirdTemplateId m_lowerThirdTemplate = LowerThirdTemplateId::cleanMinimal;
};

}  // namespace velmarine::looks
