/*
 * Recolours an image in place with a matrix of four rows by five columns. Each row yields one new
 * channel as a weighted sum of the old red, green, blue and alpha plus a constant on the 0 to 255
 * scale.
 */
#include "color_matrix.h"

#include <QtGlobal>

#include <algorithm>

namespace velmarine::studio {

namespace {

constexpr ColorMatrix::Values kIdentity{1, 0, 0, 0, 0,  //
                                        0, 1, 0, 0, 0,  //
                                        0, 0, 1, 0, 0,  //
                                        0, 0, 0, 1, 0};

// Clamps first, then rounds by adding a half before the cast: 127.6 becomes 128, and 300 becomes
// 255.5, which is cut to 255.
int channel(float v)
{
    return static_cast<int>(std::clamp(v, 0.0f, 255.0f) + 0.5f);
}

}  // namespace

ColorMatrix::ColorMatrix() : m_values(kIdentity) {}

bool ColorMatrix::isIdentity() const
{
    return m_values == kIdentity;
}

void ColorMatrix::apply(QImage &image) const
{
    Q_ASSERT(image.format() == QImage::Format_ARGB32_Premultiplied);
    // The identity leaves the pixels untouched and saves the pass over the image.
    if (isIdentity())
        return;
    const auto &m = m_values;
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // The matrix works on straight colour, so the alpha is divided out here and multiplied
            // back in with the new alpha when the pixel is stored.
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

}  // namespace velmarine::studio
