#pragma once

#include <QObject>

#include "app/core/color_matrix.h"

namespace velmarine::core {

class LowerThirdPainter;
class StageBackground;
class StudioModel;

// What the stage draws from the model's look: the colour filter over the panel
// pictures, the background behind a panel without video, and the lower-third
// design. PlainStageLooks is the plain studio look. The background and the
// design belong to the looks and live as long as they do.
class StageLooks : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // The colour matrix of the model's look, applied to every panel picture.
    virtual ColorMatrix colorFilter(const StudioModel &model) const = 0;
    // The model's background: the same object for as long as it stays the
    // same, so the stage keeps what it painted until it changes.
    virtual const StageBackground &background(const StudioModel &model) const = 0;
    // The model's lower-third design, or null when the look draws none.
    virtual const LowerThirdPainter *lowerThird(const StudioModel &model) const = 0;

signals:
    // The look changed (filter, background or design): the stage paints again.
    void changed();
};

}  // namespace velmarine::core
