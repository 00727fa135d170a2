#pragma once

#include <QColor>
#include <QSizeF>

class QPainter;

namespace velmarine::looks {

// The gold seal's medallion: a scalloped rim of 28 dots, a disc and two fine
// rings, all in one diagonal sheen of its colour. Drawn centred in any size,
// as large as its shorter side allows.
class GoldSealMedallionPainter
{
public:
    explicit GoldSealMedallionPainter(QColor colour)
        : m_colour(colour)
    {
    }

    QColor colour() const { return m_colour; }
    void paint(QPainter &painter, const QSizeF &size) const;
    // Whether a painter replacing `old` draws anything different.
    bool shouldRepaint(const GoldSealMedallionPainter &old) const { return old.m_colour != m_colour; }

private:
    QColor m_colour;
};

}  // namespace velmarine::looks
