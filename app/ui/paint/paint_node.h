#pragma once

#include <QImage>
#include <QPoint>
#include <QRectF>
#include <QSizeF>
#include <Qt>

#include <memory>
#include <optional>
#include <vector>

class QPainter;

namespace velmarine::ui {

// What lies under a painted design on the painter's device, for the parts that
// blur it (a frosted backing): device pixels, premultiplied, with the device
// position of the image's top-left pixel. A null image: nothing to blur.
struct PaintBackdrop
{
    QImage image;
    QPoint origin;
};

// One element of a painted design (a box, a row, a text line). It takes the
// size of its content, measured once; a parent may hand it a larger box along
// an axis it stretches. A design's tree is built once per state and painted
// many times (every video frame), so nodes keep what is costly to draw
// (blurred shadows) from one paint to the next.
class PaintNode
{
public:
    virtual ~PaintNode() = default;

    // The content's own size.
    QSizeF size() const;
    // Paints into `box`, at least size() large (a smaller box cuts text with
    // an ellipsis where the node allows it).
    virtual void paint(QPainter &painter, const QRectF &box, const PaintBackdrop &behind) const = 0;

protected:
    virtual QSizeF measure() const = 0;

private:
    mutable std::optional<QSizeF> m_size;
};

using PaintNodePtr = std::unique_ptr<PaintNode>;
using PaintNodes = std::vector<PaintNodePtr>;

// The given nodes in order, leaving out null ones (a part a design draws only
// sometimes, such as a title).
template<typename... Nodes>
PaintNodes nodes(Nodes &&...given)
{
    PaintNodes list;
    list.reserve(sizeof...(given));
    (
        [&list](PaintNodePtr node) {
            if (node)
                list.push_back(std::move(node));
        }(std::forward<Nodes>(given)),
        ...);
    return list;
}

// The scale from logical to device pixels under the painter's transform.
double deviceScale(const QPainter &painter);

// The scale that fits `content` into `room`: below 1 when it is too large,
// never above 1 (a plate is shrunk to fit, never blown up); 0 for no room.
double scaleDownToFit(const QSizeF &content, const QSizeF &room);

// A box of `size` placed in `area` by the alignment (top-left by default).
QRectF alignedIn(const QRectF &area, const QSizeF &size, Qt::Alignment alignment);

}  // namespace velmarine::ui
