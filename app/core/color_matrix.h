#pragma once

#include <QImage>

#include <array>

namespace velmarine::core {

// A 4x5 colour matrix (rows red, green, blue, alpha; columns red, green, blue,
// alpha and an offset in 8-bit channel steps), applied per pixel with the
// results clamped to the channel range.
class ColorMatrix
{
public:
    using Values = std::array<float, 20>;

    ColorMatrix();  // the identity
    explicit ColorMatrix(const Values &values)
        : m_values(values)
    {
    }

    const Values &values() const { return m_values; }
    bool isIdentity() const;
    // Each colour channel depends only on itself, alpha is kept (the looks'
    // filters are all of this kind).
    bool isPerChannel() const;

    // Filters the image in place; it must be Format_ARGB32_Premultiplied.
    void apply(QImage &image) const;

    bool operator==(const ColorMatrix &) const = default;

private:
    void applyPerChannel(QImage &image) const;

    Values m_values;
};

}  // namespace velmarine::core
