/*
 * Filters pictures through a 4x5 matrix, choosing the cheapest route the matrix allows. The
 * constructor settles the choice by building lookup tables for per-channel matrices, and apply()
 * then does nothing, uses the tables or computes the full product. The tables are not changed
 * after construction, so copies of a matrix share them.
 */
#include "app/core/color_matrix.h"

#include <QtGlobal>

#include <algorithm>

namespace velmarine::core {

namespace {

constexpr ColorMatrix::Values kIdentity{1, 0, 0, 0, 0,  //
                                        0, 1, 0, 0, 0,  //
                                        0, 0, 1, 0, 0,  //
                                        0, 0, 0, 1, 0};

// Clamping comes first, so adding 0.5 and truncating rounds to nearest and stays within a byte:
// 254.5 gives 255, 300 gives 255 and -3 gives 0.
int channel(float v)
{
    return static_cast<int>(std::clamp(v, 0.0f, 255.0f) + 0.5f);
}

}  // namespace

ColorMatrix::ColorMatrix()
    : m_values(kIdentity)
{
}

ColorMatrix::ColorMatrix(const Values &values)
    : m_values(values)
{
    // Leaves m_tables null, which apply() takes as the sign that there is no table route.
    if (isIdentity() || !isPerChannel())
        return;
    auto tables = std::make_shared<Tables>();
    const auto &m = m_values;
    // With gain 1.2 and offset 10, entry 100 becomes 130, while entry 250 comes to 310 and is
    // stored as 255.
    for (int v = 0; v < 256; ++v) {
        (*tables)[0][v] = uchar(channel(m[0] * v + m[4]));
        (*tables)[1][v] = uchar(channel(m[6] * v + m[9]));
        (*tables)[2][v] = uchar(channel(m[12] * v + m[14]));
    }
    m_tables = std::move(tables);
}

bool ColorMatrix::isIdentity() const
{
    return m_values == kIdentity;
}

bool ColorMatrix::isPerChannel() const
{
    // Only the gains m[0], m[6], m[12] and the offsets m[4], m[9], m[14] are free. The comparison
    // is exact, so even a tiny mixing term selects the full product.
    const auto &m = m_values;
    return m[1] == 0 && m[2] == 0 && m[3] == 0 && m[5] == 0 && m[7] == 0 && m[8] == 0 && m[10] == 0 && m[11] == 0
        && m[13] == 0 && m[15] == 0 && m[16] == 0 && m[17] == 0 && m[18] == 1 && m[19] == 0;
}

void ColorMatrix::applyTables(QImage &image) const
{
    // Gain and offset per colour channel, alpha untouched. Opaque pixels (all of
    // a camera picture) need no premultiplication round trip.
    const Tables &table = *m_tables;
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const QRgb px = line[x];
            if (qAlpha(px) == 255) {
                line[x] = qRgb(table[0][qRed(px)], table[1][qGreen(px)], table[2][qBlue(px)]);
            } else if (qAlpha(px) != 0) {
                // At alpha 128 a stored red of 64 stands for about 128, and that is the entry to
                // look up.
                const QRgb straight = qUnpremultiply(px);
                line[x] = qPremultiply(
                    qRgba(table[0][qRed(straight)], table[1][qGreen(straight)], table[2][qBlue(straight)], qAlpha(px)));
            }
        }
    }
}

void ColorMatrix::apply(QImage &image) const
{
    Q_ASSERT(image.format() == QImage::Format_ARGB32_Premultiplied);
    // Tested before the tables because the identity has none and would otherwise go through the
    // full product.
    if (isIdentity())
        return;
    if (m_tables) {
        applyTables(image);
        return;
    }
    applyFullMatrix(image);
}

void ColorMatrix::applyFullMatrix(QImage &image) const
{
    Q_ASSERT(image.format() == QImage::Format_ARGB32_Premultiplied);
    const auto &m = m_values;
    const int width = image.width();
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const QRgb px = qUnpremultiply(line[x]);
            const float r = qRed(px), g = qGreen(px), b = qBlue(px), a = qAlpha(px);
            const int nr = channel(m[0] * r + m[1] * g + m[2] * b + m[3] * a + m[4]);
            const int ng = channel(m[5] * r + m[6] * g + m[7] * b + m[8] * a + m[9]);
            const int nb = channel(m[10] * r + m[11] * g + m[12] * b + m[13] * a + m[14]);
            const int na = channel(m[15] * r + m[16] * g + m[17] * b + m[18] * a + m[19]);
            line[x] = qPremultiply(qRgba(nr, ng, nb, na));
        }
    }
}

}  // namespace velmarine::core
