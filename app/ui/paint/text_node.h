#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QPointF>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "app/ui/paint/blurred_shape.h"
#include "app/ui/paint/paint_fill.h"
#include "app/ui/paint/paint_node.h"

namespace velmarine::ui {

struct TextShadow
{
    QColor colour;
    QPointF offset;
    double blur = 0;  // blur radius
};

struct TextStyle
{
    QColor colour = Qt::white;
    int weight = 400;          // CSS-like, 100..900
    double size = 14;          // logical pixels
    double letterSpacing = 0;  // added after every character
    // Line height as a multiple of the size; none: the font's own ascent and descent.
    std::optional<double> lineHeight;
    bool serif = false;  // the serif family instead of the app's own
    bool italic = false;
    bool uppercase = false;
    // One line: a longer text, or one given a narrower box, ends in an ellipsis.
    bool oneLine = false;
    // Shown through the text instead of `colour`, laid over the text's own box.
    std::optional<PaintFill> gradient;
    QList<TextShadow> shadows;
};

// Text drawn as given, never interpreted as markup: names and titles come from
// other participants.
class TextNode final : public PaintNode
{
public:
    TextNode(const QString &text, TextStyle style);

    void paint(QPainter &painter, const QRectF &box, const PaintBackdrop &behind) const override;

    QFont font() const { return m_font; }
    // The lines as drawn at their full width (upper-cased, cut to one line).
    const QStringList &lines() const { return m_lines; }

protected:
    QSizeF measure() const override;

private:
    double lineHeight() const;
    double baseline() const;  // from the top of a line

    TextStyle m_style;
    QFont m_font;
    QStringList m_lines;
    std::vector<BlurredShape> m_shadows;
};

}  // namespace velmarine::ui
