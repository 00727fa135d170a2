#pragma once

#include <QPainterPath>
#include <QSizeF>

namespace velmarine::looks {

// The slanted outline of the match-day plates: a parallelogram whose top edge
// starts `slant` in from the left and whose bottom edge ends `slant` short of
// the right.
class SlantClipper
{
public:
    explicit SlantClipper(double slant)
        : m_slant(slant)
    {
    }

    double slant() const { return m_slant; }
    QPainterPath getClip(const QSizeF &size) const;
    // Whether a clip replacing `old` must be made anew.
    bool shouldReclip(const SlantClipper &old) const { return old.m_slant != m_slant; }

private:
    double m_slant;
};

}  // namespace velmarine::looks
