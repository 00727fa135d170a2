#pragma once

#include <QPointF>
#include <QString>

class QPainter;

namespace velmarine::studio {

// The initials avatar of a panel without video: a soft glow, a ring in the
// brand gradient and a dark disc with the initials, centred on a point.
class PanelAvatar
{
public:
    PanelAvatar(QString initials, double size)
        : m_initials(std::move(initials))
        , m_size(size)
    {
    }

    void paint(QPainter &painter, const QPointF &centre) const;

    // Diameters of the three circles, in units of the size.
    static constexpr double kGlowDiameter = 1.7;
    static constexpr double kRingDiameter = 1.2;
    static constexpr double kRingWidth = 0.06;
    static constexpr double kInitialsSize = 0.3;

private:
    QString m_initials;
    double m_size;
};

}  // namespace velmarine::studio
