#pragma once

namespace velmarine::core {

// The look's one-tap beauty as the studio's own controls reach it (the More
// sheet's row); the looks implement it.
class BeautySwitch
{
public:
    virtual ~BeautySwitch() = default;

    virtual bool beautyOn() const = 0;
    // Flips beauty: a switch's own new value is not needed.
    virtual void toggleBeauty() = 0;
};

}  // namespace velmarine::core
