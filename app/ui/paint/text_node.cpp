/*
 * Prepares a font and a list of lines once, at construction, and then measures and paints from
 * them. Painting settles which text is shown, draws the shadows from its outlines, and draws the
 * text last so that it lies on top. Measuring, shadows and text share the same line height, which
 * keeps them aligned.
 */
#include "app/ui/paint/text_node.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>

#include "app/ui/paint/gaussian_blur.h"
#include "app/ui/theme/app_fonts.h"

namespace velmarine::ui {

namespace {

const QChar kEllipsis(0x2026);

QFont fontFor(const TextStyle &style)
{
    QFont font = style.serif ? serifFont(style.size, style.weight, style.italic) : appFont(style.size, style.weight);
    // appFont() takes no italic flag, so it is set here for both families.
    font.setItalic(style.italic);
    font.setLetterSpacing(QFont::AbsoluteSpacing, style.letterSpacing);
    return font;
}

QStringList linesOf(const QString &text, const TextStyle &style)
{
    const QString shown = style.uppercase ? text.toUpper() : text;
    QStringList lines = shown.split(QLatin1Char('\n'));
    // Only the first line is kept, and the ellipsis marks the loss: "one\ntwo" becomes "one…".
    if (style.oneLine && lines.size() > 1)
        lines = QStringList{lines.front() + kEllipsis};
    return lines;
}

}  // namespace

// Members are initialised in the order the class declares them. m_style must stay first, because
// the font, the lines and the number of shadow slots are all read from it.
TextNode::TextNode(const QString &text, TextStyle style)
    : m_style(std::move(style))
    , m_font(fontFor(m_style))
    , m_lines(linesOf(text, m_style))
    , m_shadows(std::size_t(m_style.shadows.size()))
{
}

double TextNode::lineHeight() const
{
    const QFontMetricsF metrics(m_font);
    // A multiple of 1.5 at size 14 gives 21 pixels, whatever the font's own metrics are.
    return m_style.lineHeight ? *m_style.lineHeight * m_style.size : metrics.ascent() + metrics.descent();
}

double TextNode::baseline() const
{
    // A set line height shares its extra space (or its lack) between ascent and
    // descent in their own proportion.
    const QFontMetricsF metrics(m_font);
    const double natural = metrics.ascent() + metrics.descent();
    // With an ascent of 15, a descent of 5 and a line height of 30, the baseline lies at 22.5. A
    // font without height gives 0 instead of a division by zero.
    return natural > 0 ? metrics.ascent() * lineHeight() / natural : 0.0;
}

QSizeF TextNode::measure() const
{
    const QFontMetricsF metrics(m_font);
    double width = 0;
    for (const QString &line : m_lines)
        width = std::max(width, metrics.horizontalAdvance(line));
    // Splitting an empty text still yields one empty line, so it keeps the height of a line.
    return {width, lineHeight() * double(m_lines.size())};
}

void TextNode::paint(QPainter &painter, const QRectF &box, const PaintBackdrop &) const
{
    const QFontMetricsF metrics(m_font);
    const double step = lineHeight();
    const double rise = baseline();
    // Cut to the box only where the text is one line and the box is narrower.
    const bool cut = m_style.oneLine && box.width() + 0.01 < size().width();
    // The cut is made on a copy, so m_lines stays whole for a later paint into a wider box.
    QStringList shown = m_lines;
    if (cut)
        shown.front() = metrics.elidedText(m_lines.front(), Qt::ElideRight, std::max(0.0, box.width()));

    // The outlines use the lines as cut, at the same baselines as the text below, so the shadows
    // match what is shown.
    QPainterPath outlines;
    if (!m_style.shadows.isEmpty()) {
        for (qsizetype i = 0; i < shown.size(); ++i)
            outlines.addText(QPointF(box.left(), box.top() + rise + step * double(i)), m_font, shown[i]);
    }
    for (qsizetype i = 0; i < m_style.shadows.size(); ++i) {
        const TextShadow &shadow = m_style.shadows[i];
        // Slot i belongs to shadow i; the constructor made as many slots as the style has shadows.
        m_shadows[std::size_t(i)].paint(painter, outlines.translated(shadow.offset), shadow.colour,
                                        blurSigmaForRadius(shadow.blur));
    }

    painter.save();
    painter.setFont(m_font);
    if (m_style.gradient) {
        // The gradient spans the visible text and not a stretched box: text 80 wide in a box of
        // 200 shows all its colours within 80.
        const QRectF own(box.topLeft(), QSizeF(std::min(box.width(), size().width()), size().height()));
        painter.setPen(QPen(m_style.gradient->brush(own), 0));
    } else {
        painter.setPen(m_style.colour);
    }
    for (qsizetype i = 0; i < shown.size(); ++i)
        painter.drawText(QPointF(box.left(), box.top() + rise + step * double(i)), shown[i]);
    painter.restore();
}

}  // namespace velmarine::ui
