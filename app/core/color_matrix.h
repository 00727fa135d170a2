#pragma once

#include <QImage>

#include <array>
#include <memory>

namespace velmarine::core {

// A 4x5 colour matrix (rows red, green, blue, alpha; columns red, green, blue,
// alpha and an offset in 8-bit channel steps), applied per pixel with the
// results clamped to the channel range.
class ColorMatrix
{
public:
    using Values = std::array<float, 20>;

    ColorMatrix();  // the identity
    explicit ColorMatrix(const Values &values);

    const Values &values() const { return m_values; }
    bool isIdentity() const;
    // Each colour channel depends only on itself, alpha is kept (the looks'
    // filters are all of this kind).
    bool isPerChannel() const;

    // Filters the image in place; it must be Format_ARGB32_Premultiplied.
    // Translucent pixels are filtered on their straight (not premultiplied)
    // channels; fully transparent ones stay as they are.
    void apply(QImage &image) const;
    // The same through the full 4x5 product for every pixel, whatever the
    // matrix: the reference the table path is checked against.
    void applyFullMatrix(QImage &image) const;

    bool operator==(const ColorMatrix &other) const { return m_values == other.m_values; }

private:
    // A per-channel matrix as three 256-entry tables, made once with the matrix
    // (a look's matrix is made when the look changes, and filters every frame).
    using Tables = std::array<std::array<uchar, 256>, 3>;

    void applyTables(QImage &image) const;

    Values m_values;
    std::shared_ptr<const Tables> m_tables;  // null unless isPerChannel() and not the identity
};

}  // namespace velmarine::core
