/*
 * Lays out and paints one script line: a speaker chip with the words flowing beside and below it.
 * layOut() does the measuring and caches the result for one width; the size methods, the
 * rectangles and the painting all go through it. Setters that alter the text, font or chip call
 * changed(), which drops that cache and asks the parent for a new layout. The highlight is
 * separate: setPlace() starts a fade that just repaints.
 */
#include "app/prompter/script_line_item.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextOption>

#include <cmath>

#include "app/prompter/prompter_style.h"
#include "app/ui/theme/app_fonts.h"
#include "app/ui/theme/app_palette.h"

namespace velmarine::prompter {

namespace style = prompter_style;

namespace {

QFont chipFont()
{
    return ui::appFont(style::kChipFont, style::kChipWeight);
}

}  // namespace

// Both layOut() and paintEvent() take the chip's text from here through chipText(), so the
// measured width fits what is drawn.
QString lineChipText(const QString &speakerLabel, bool current)
{
    const QString label = speakerLabel.toUpper();
    if (!current)
        return label;
    // U+FE0F after the microphone asks for its emoji form.
    return QStringLiteral("\U0001F399\uFE0F ") + label + QStringLiteral(" \u2022 SPEAKING NOW");
}

ScriptLineItem::ScriptLineItem(QWidget *parent)
    : ui::TapControl(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_fade.setDuration(style::kRowAnimationMs);
    connect(&m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_highlight = value.toDouble();
        update();
    });
}

void ScriptLineItem::setLine(const ScriptLine &line)
{
    // The list sets its rows again on each refresh; an equal line keeps its cached layout.
    if (m_line == line)
        return;
    m_line = line;
    setAccessibleName(chipText() + QLatin1Char(' ') + m_line.text);
    changed();
}

void ScriptLineItem::setFontSize(double size)
{
    if (m_fontSize == size)
        return;
    m_fontSize = size;
    changed();
}

void ScriptLineItem::setPlace(bool current, bool past)
{
    const double target = current ? 1.0 : 0.0;
    if (!m_placed) {
        m_placed = true;
        m_highlight = target;
    } else if (current != m_current) {
        m_fade.stop();
        // Starts from the present highlight so that a change of mind midway does not jump: a row
        // at 0.4 while fading in goes from 0.4 back to 0.
        m_fade.setStartValue(m_highlight);
        m_fade.setEndValue(target);
        m_fade.start();
    }
    if (current == m_current && past == m_past)
        return;
    const bool relayout = current != m_current;  // the chip's text and the words' weight change
    m_current = current;
    m_past = past;
    if (relayout) {
        setAccessibleName(chipText() + QLatin1Char(' ') + m_line.text);
        changed();
    } else {
        // Being past changes just the opacity, so the layout can stay.
        update();
    }
}

void ScriptLineItem::changed()
{
    // No row has a width of -1, so the next layOut() has to measure again.
    m_layoutWidth = -1;
    updateGeometry();
    update();
}

// Const because size queries need it; the cached layout is mutable. It holds a single width at a
// time, so a query for another width replaces the lines that painting uses.
double ScriptLineItem::layOut(double rowWidth) const
{
    if (rowWidth == m_layoutWidth)
        return m_contentHeight;
    m_layoutWidth = rowWidth;
    const double width = std::max(0.0, rowWidth - 2 * style::kRowPaddingH);

    const QFontMetricsF chipMetrics(chipFont());
    const QSizeF chip(chipMetrics.horizontalAdvance(chipText()) + 2 * style::kChipPaddingH,
                      chipMetrics.height() + 2 * style::kChipPaddingV);
    const double lineHeight = style::kLineHeight * m_fontSize;
    // The first line is as tall as the larger of text line and chip, and the chip is centred in
    // it. With a text line of 30 and a chip of 20 the chip starts at 5.
    const double firstHeight = std::max(lineHeight, chip.height());
    m_chip = QRectF(QPointF(0, (firstHeight - chip.height()) / 2), chip);

    const QFont font = ui::appFont(m_fontSize, m_current ? style::kCurrentTextWeight : style::kTextWeight);
    m_layout.setText(m_line.text);
    m_layout.setFont(font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    m_layout.setTextOption(option);
    m_layout.beginLayout();
    // Without words the row is as tall as the chip, which moves to the top because there is no
    // text line to centre it in. The layout keeps no lines, so firstTextLineRect() returns an
    // empty rectangle.
    if (m_line.text.isEmpty()) {
        m_layout.endLayout();
        m_contentHeight = chip.height();
        m_chip.moveTop(0);
        return m_contentHeight;
    }
    // The words follow the chip on its line; when not even the first word fits
    // beside it, the chip keeps that line to itself.
    const double indent = chip.width() + style::kChipGap;
    const QString firstWord = m_line.text.section(QLatin1Char(' '), 0, 0);
    // With a width of 300 and an indent of 128, 172 is left: a first word of 180 sends all the
    // words below the chip.
    const bool besideChip = QFontMetricsF(font).horizontalAdvance(firstWord) <= width - indent;
    double y = besideChip ? 0 : firstHeight;
    bool first = besideChip;
    for (QTextLine line = m_layout.createLine(); line.isValid(); line = m_layout.createLine()) {
        const double box = first ? firstHeight : lineHeight;
        line.setLineWidth(first ? width - indent : width);
        line.setPosition(QPointF(first ? indent : 0, y + (box - line.height()) / 2));
        y += box;
        first = false;
    }
    m_layout.endLayout();
    m_contentHeight = y;
    return m_contentHeight;
}

int ScriptLineItem::heightForWidth(int width) const
{
    // Rounded up so that a fraction of a pixel does not cut off the last line.
    return int(std::ceil(layOut(width))) + 2 * style::kRowPaddingV;
}

QSize ScriptLineItem::sizeHint() const
{
    const int width = style::kCardWidth - 2 * style::kCardPadding;
    return {width, heightForWidth(width)};
}

void ScriptLineItem::resizeEvent(QResizeEvent *event)
{
    ui::TapControl::resizeEvent(event);
    layOut(width());
}

QRectF ScriptLineItem::chipRect() const
{
    layOut(width());
    return m_chip.translated(style::kRowPaddingH, style::kRowPaddingV);
}

QRectF ScriptLineItem::firstTextLineRect() const
{
    layOut(width());
    if (m_layout.lineCount() == 0)
        return {};
    return m_layout.lineAt(0).rect().translated(style::kRowPaddingH, style::kRowPaddingV);
}

void ScriptLineItem::paintEvent(QPaintEvent *)
{
    // Needed even after resizeEvent(): a setter may have dropped the cache, or heightForWidth()
    // may have laid the words out for another width.
    layOut(width());
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    if (m_past)
        painter.setOpacity(style::kPastLineOpacity);

    const QColor colour = QColor::fromRgba(m_line.color);
    if (m_highlight > 0) {
        const double border = style::kCurrentRowBorder * m_highlight;
        // A pen is centred on its path, so the box moves in by half the border to keep the whole
        // stroke inside the widget.
        const QRectF box = QRectF(rect()).adjusted(border / 2, border / 2, -border / 2, -border / 2);
        painter.setBrush(ui::withOpacity(style::kCurrentRowFill, m_highlight));
        painter.setPen(QPen(ui::withOpacity(colour, m_highlight), border));
        painter.drawRoundedRect(box, style::kRowRadius, style::kRowRadius);
    }
    if (const auto layer = stateLayer(Qt::white, style::kRowHoverOverlay, style::kRowPressedOverlay)) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(*layer);
        painter.drawRoundedRect(QRectF(rect()), style::kRowRadius, style::kRowRadius);
    }

    const QRectF chip = chipRect();
    painter.setPen(QPen(colour, 1));
    painter.setBrush(m_current ? colour : ui::withOpacity(colour, style::kChipFillOpacity));
    // The half pixel puts the 1-pixel outline on whole pixels.
    painter.drawRoundedRect(chip.adjusted(0.5, 0.5, -0.5, -0.5), style::kChipRadius, style::kChipRadius);
    painter.setFont(chipFont());
    painter.setPen(m_current ? QColor(Qt::black) : colour);
    painter.drawText(chip, Qt::AlignCenter, chipText());

    painter.setPen(Qt::white);
    m_layout.draw(&painter, QPointF(style::kRowPaddingH, style::kRowPaddingV));
}

}  // namespace velmarine::prompter
