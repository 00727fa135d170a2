// Paints the app icon: a camera with a recording light on a violet gradient.
// The PNG it writes is committed as assets/velmarine-icon.png.
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include <cstdio>

namespace {

// The drawing is laid out in fractions of this side, so changing it rescales the whole icon.
constexpr int kSize = 512;

// The background fills the square to its corners, so the icon ends up opaque. Body and hood
// together span 0.16 to 0.84 across and 0.32 to 0.68 down, which centres the camera.
void paintIcon(QPainter &p)
{
    const QRectF all(0, 0, kSize, kSize);
    QLinearGradient background(all.topLeft(), all.bottomRight());
    background.setColorAt(0.0, QColor(0x4F, 0x46, 0xE5));
    background.setColorAt(0.55, QColor(0x8B, 0x5C, 0xF6));
    background.setColorAt(1.0, QColor(0xF4, 0x72, 0xB6));
    p.fillRect(all, background);

    QRadialGradient glow(QPointF(kSize * 0.25, kSize * 0.2), kSize * 0.6);
    glow.setColorAt(0, QColor(255, 255, 255, 90));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    p.fillRect(all, glow);

    // The camera body and its lens hood.
    const QRectF body(kSize * 0.16, kSize * 0.32, kSize * 0.48, kSize * 0.36);
    p.setPen(Qt::NoPen);
    p.setBrush(Qt::white);
    p.drawRoundedRect(body, kSize * 0.08, kSize * 0.08);
    QPainterPath hood;
    // Starts 0.03 of the side, about 15 pixels, right of the body, so a strip of background
    // separates the two. The hood widens from 0.12 to 0.32 of the side.
    hood.moveTo(body.right() + kSize * 0.03, body.center().y() - kSize * 0.06);
    hood.lineTo(kSize * 0.84, body.top() + kSize * 0.02);
    hood.lineTo(kSize * 0.84, body.bottom() - kSize * 0.02);
    hood.lineTo(body.right() + kSize * 0.03, body.center().y() + kSize * 0.06);
    hood.closeSubpath();
    p.drawPath(hood);

    // The recording light.
    const QPointF light(body.left() + kSize * 0.11, body.top() + kSize * 0.11);
    p.setBrush(QColor(0xFF, 0x4D, 0x6A));
    p.drawEllipse(light, kSize * 0.05, kSize * 0.05);

    // Two little speaker bars under the light: a podcast for two.
    p.setBrush(QColor(0x8B, 0x5C, 0xF6));
    p.drawRoundedRect(QRectF(body.left() + kSize * 0.2, body.top() + kSize * 0.14, kSize * 0.2, kSize * 0.045),
                      kSize * 0.02, kSize * 0.02);
    p.setBrush(QColor(0x4F, 0x46, 0xE5));
    p.drawRoundedRect(QRectF(body.left() + kSize * 0.06, body.top() + kSize * 0.23, kSize * 0.34, kSize * 0.045),
                      kSize * 0.02, kSize * 0.02);
}

}  // namespace

int main(int argc, char **argv)
{
    QGuiApplication app(argc, argv);
    // Exit code 2 means wrong usage and 1 a failed write, so a calling script can tell them apart.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
        return 2;
    }
    QImage image(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    paintIcon(painter);
    // Drawing is finished before the image is saved.
    painter.end();
    // The format is named outright, so the file is a PNG whatever its extension.
    if (!image.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
