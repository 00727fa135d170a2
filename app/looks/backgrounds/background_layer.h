#pragma once

#include <QImage>

#include <optional>

#include "app/core/stage_background.h"
#include "app/looks/virtual_background_mode.h"

namespace velmarine::looks {

// A virtual background filling a box: the mode's picture scaled to cover it
// (centred, its overflow cropped), or its painted scene, or else the
// top-left to bottom-right gradient of its colours. A picture that is missing
// or cannot be decoded shows the gradient. The picture is decoded on the first
// paint, `cacheWidth` pixels wide when given (the picker's tiles), else at its
// own size (the stage), and kept until released.
class BackgroundLayer final : public core::StageBackground
{
public:
    explicit BackgroundLayer(VirtualBackgroundMode mode, std::optional<int> cacheWidth = std::nullopt)
        : m_mode(mode)
        , m_cacheWidth(cacheWidth)
    {
    }

    VirtualBackgroundMode mode() const { return m_mode; }
    std::optional<int> cacheWidth() const { return m_cacheWidth; }

    QList<QColor> gradientColors() const override;
    void paint(QPainter &painter, const QRectF &box) const override;

    // Lets go of the decoded picture; a later paint decodes it again.
    void releasePicture() const { m_picture.reset(); }

private:
    const QImage &picture(const QString &assetPath) const;

    VirtualBackgroundMode m_mode;
    std::optional<int> m_cacheWidth;
    mutable std::optional<QImage> m_picture;  // set once decoding was tried; null when it failed
};

}  // namespace velmarine::looks
