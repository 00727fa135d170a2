/*
 * Draws a rounded rectangle's shadow from a kept image that already has the shadow's colour. Each
 * paint compares size, radius, blur and colour with those the image was built for and rebuilds it
 * when one differs. Position and offset are not compared, so a shape that only moves reuses its
 * image. A rebuild draws an antialiased mask, blurs it along rows and columns, and writes the
 * tinted pixels.
 */
#include "app/ui/paint/soft_shadow.h"

#include <QPainter>

#include <algorithm>
#include <cmath>
#include <vector>

namespace velmarine::ui {

namespace {

// One box-blur pass over rows (stride 1) or columns (stride = width).
void boxBlur(std::vector<float> &data, int count, int length, int step, int lineStep, int radius)
{
    // The pass writes its result over its input, so each line is copied first; otherwise the
    // window would read values that are already blurred.
    std::vector<float> line(static_cast<std::size_t>(length));
    const float scale = 1.0f / float(2 * radius + 1);
    for (int l = 0; l < count; ++l) {
        float *base = data.data() + std::ptrdiff_t(l) * lineStep;
        for (int i = 0; i < length; ++i)
            line[std::size_t(i)] = base[std::ptrdiff_t(i) * step];
        // The sum starts as the window around element 0. Each step then adds the element that
        // enters and drops the one that leaves, so the cost does not grow with the radius.
        // Elements outside the line count as 0.
        float sum = 0;
        for (int i = -radius; i <= radius; ++i)
            sum += (i >= 0 && i < length) ? line[std::size_t(i)] : 0.0f;
        for (int i = 0; i < length; ++i) {
            base[std::ptrdiff_t(i) * step] = sum * scale;
            const int out = i - radius;
            const int in = i + radius + 1;
            sum += (in < length ? line[std::size_t(in)] : 0.0f) - (out >= 0 ? line[std::size_t(out)] : 0.0f);
        }
    }
}

}  // namespace

void SoftShadow::paint(QPainter &painter, const QRectF &shape, double radius, const QColor &colour, double blur,
                       const QPointF &offset)
{
    if (colour.alpha() == 0 || shape.isEmpty())
        return;
    if (m_image.isNull() || m_size != shape.size() || m_radius != radius || m_blur != blur || m_colour != colour)
        rebuild(shape.size(), radius, colour, blur);
    // The image has the margin on every side, so its corner lies that far up and left of the
    // shifted shape.
    const QPointF origin = shape.topLeft() + offset - QPointF(m_margin, m_margin);
    painter.drawImage(QRectF(origin, QSizeF(m_image.size())), m_image);
}

void SoftShadow::rebuild(const QSizeF &size, double radius, const QColor &colour, double blur)
{
    m_size = size;
    m_radius = radius;
    m_blur = blur;
    m_colour = colour;

    // Three box passes approximate a Gaussian of sigma = blur / 2 and spread the
    // mask by three box radii.
    const int box = std::max(1, int(std::lround((blur - 1.0) / 2.0)));
    // A blur of 12 gives a box radius of 6 and a margin of 18, enough for three passes that each
    // spread the mask by 6.
    m_margin = 3 * box;
    const int width = int(std::ceil(size.width())) + 2 * m_margin;
    const int height = int(std::ceil(size.height())) + 2 * m_margin;
    QImage mask(width, height, QImage::Format_Alpha8);
    mask.fill(0);
    {
        QPainter p(&mask);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(Qt::black);
        p.drawRoundedRect(QRectF(QPointF(m_margin, m_margin), size), radius, radius);
    }
    // Floats carry the fractions from pass to pass; rounding happens once, at the end.
    std::vector<float> alpha(std::size_t(width) * std::size_t(height));
    for (int y = 0; y < height; ++y) {
        const uchar *row = mask.constScanLine(y);
        for (int x = 0; x < width; ++x)
            alpha[std::size_t(y) * std::size_t(width) + std::size_t(x)] = row[x];
    }
    for (int pass = 0; pass < 3; ++pass) {
        // Rows first: neighbours are 1 apart and lines a width apart. For the columns the two
        // strides swap.
        boxBlur(alpha, height, width, 1, width, box);
        boxBlur(alpha, width, height, width, 1, box);
    }
    m_image = QImage(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y) {
        auto *row = reinterpret_cast<QRgb *>(m_image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            // Float error in the running sum can leave a value slightly outside 0 to 255, hence
            // the clamp.
            const double a = std::clamp(alpha[std::size_t(y) * std::size_t(width) + std::size_t(x)], 0.0f, 255.0f)
                / 255.0;
            const int alphaOut = int(std::lround(a * colour.alpha()));
            // The image format stores premultiplied colour, so the channels are scaled by the
            // final alpha.
            row[x] = qPremultiply(qRgba(colour.red(), colour.green(), colour.blue(), alphaOut));
        }
    }
}

}  // namespace velmarine::ui
