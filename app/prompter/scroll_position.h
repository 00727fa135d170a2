#pragma once

namespace velmarine::prompter {

// A scrollable list's position in logical pixels, as automatic scrolling
// moves it. The offset is fractional: scrolling advances less than a pixel
// at a time, and a scroll bar's whole pixels would lose the rest.
class ScrollPosition
{
public:
    virtual ~ScrollPosition() = default;

    virtual double offset() const = 0;
    // The largest offset: how far the content reaches below the view.
    virtual double maxExtent() const = 0;
    // Moves without animation.
    virtual void jumpTo(double offset) = 0;
};

}  // namespace velmarine::prompter
