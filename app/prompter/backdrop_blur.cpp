#include "app/prompter/backdrop_blur.h"

#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <vector>

#include "app/ui/theme/app_theme.h"

namespace velmarine::prompter {

namespace {

// The blur runs at a quarter of the size: the backdrop is made of smooth
// gradients, so this loses nothing visible and costs a sixteenth.
constexpr int kScale = 4;

// One box pass over every line of a premultiplied RGBA float image; the
// edges repeat their outermost pixel, as a backdrop blur does at the border.
void boxPass(std::vector<float> &data, int lines, int length, int step, int lineStep, int radius)
{
    std::vector<float> line(std::size_t(length) * 4);
    const float scale = 1.0f / float(2 * radius + 1);
    for (int l = 0; l < lines; ++l) {
        float *base = data.data() + std::ptrdiff_t(l) * lineStep * 4;
        for (int i = 0; i < length; ++i)
            std::copy_n(base + std::ptrdiff_t(i) * step * 4, 4, line.data() + std::size_t(i) * 4);
        const auto at = [&](int i) { return line.data() + std::size_t(std::clamp(i, 0, length - 1)) * 4; };
        float sum[4] = {0, 0, 0, 0};
        for (int i = -radius; i <= radius; ++i)
            for (int c = 0; c < 4; ++c)
                sum[c] += at(i)[c];
        for (int i = 0; i < length; ++i) {
            float *out = base + std::ptrdiff_t(i) * step * 4;
            const float *leaving = at(i - radius);
            const float *entering = at(i + radius + 1);
            for (int c = 0; c < 4; ++c) {
                out[c] = sum[c] * scale;
                sum[c] += entering[c] - leaving[c];
            }
        }
    }
}

// Three box passes each way: close to a Gaussian of the given sigma.
QImage blurred(const QImage &source, double sigma)
{
    const int width = source.width();
    const int height = source.height();
    // Three boxes of width w have a variance of (w * w - 1) / 4.
    const int radius = std::max(0, int(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2)));
    const QImage image = source.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    std::vector<float> data(std::size_t(width) * std::size_t(height) * 4);
    for (int y = 0; y < height; ++y)
        std::copy_n(image.constScanLine(y), width * 4, data.data() + std::size_t(y) * std::size_t(width) * 4);
    if (radius > 0) {
        for (int pass = 0; pass < 3; ++pass) {
            boxPass(data, height, width, 1, width, radius);
            boxPass(data, width, height, width, 1, radius);
        }
    }
    QImage out(width, height, QImage::Format_RGBA8888_Premultiplied);
    for (int y = 0; y < height; ++y) {
        uchar *row = out.scanLine(y);
        const float *in = data.data() + std::size_t(y) * std::size_t(width) * 4;
        for (int i = 0; i < width * 4; ++i)
            row[i] = uchar(std::clamp(std::lround(in[i]), 0L, 255L));
    }
    return out;
}

}  // namespace

void BackdropBlur::paint(QPainter &painter, const QWidget &target, QWidget &backdrop, const QRectF &box, double radius,
                         double sigma)
{
    // The blur reaches about three sigmas, so the area takes that much of
    // what lies around the box, within the backdrop.
    const int reach = int(std::ceil(3 * sigma));
    const QPoint offset = target.mapTo(&backdrop, QPoint(0, 0));
    const QRect area =
        box.toAlignedRect().translated(offset).adjusted(-reach, -reach, reach, reach).intersected(backdrop.rect());
    if (area.isEmpty())
        return;
    const ui::AppTheme *theme = ui::AppTheme::of(&backdrop);
    const double darkness = theme ? theme->darkness() : 0;
    if (m_image.isNull() || area != m_area || sigma != m_sigma || darkness != m_darkness) {
        m_darkness = darkness;
        rebuild(backdrop, area, sigma);
    }
    QPainterPath outline;
    outline.addRoundedRect(box, radius, radius);
    painter.save();
    painter.setClipPath(outline, Qt::IntersectClip);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(m_area.translated(-offset)), m_image);
    painter.restore();
}

void BackdropBlur::rebuild(QWidget &backdrop, const QRect &area, double sigma)
{
    m_area = area;
    m_sigma = sigma;
    QImage drawn(area.size(), QImage::Format_ARGB32_Premultiplied);
    drawn.fill(Qt::transparent);
    // Without children: the backdrop's own drawing, not what lies on it.
    backdrop.render(&drawn, QPoint(0, 0), QRegion(area), QWidget::RenderFlags());
    const QSize small((area.width() + kScale - 1) / kScale, (area.height() + kScale - 1) / kScale);
    m_image = blurred(drawn.scaled(small, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), sigma / kScale);
}

}  // namespace velmarine::prompter
