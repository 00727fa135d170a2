/*
 * Makes a plain text edit as tall as its text, up to a limit. A change of text or size leads to
 * followText(), which counts the wrapped lines and stores the capped count in m_shownLines. When
 * that count changes, updateGeometry() has the parent layout ask for sizeHint() again, which turns
 * the count into pixels.
 */
#include "app/prompter/script_field.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

#include "app/prompter/script_editor_style.h"
#include "app/ui/theme/app_fonts.h"

namespace velmarine::prompter {

namespace style = script_editor_style;

ScriptField::ScriptField(QWidget *parent)
    : QPlainTextEdit(parent)
{
    setObjectName(QStringLiteral("scriptField"));
    setFont(ui::appFont(style::kFieldFont));
    setLineWrapMode(QPlainTextEdit::WidgetWidth);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Fixed vertically, so a layout gives the field exactly the height of its size hint.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    const auto rgba = [](const QColor &c) {
        return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
    };
    setStyleSheet(QStringLiteral("QPlainTextEdit { background: %1; color: white; border: 1px solid %2;"
                                 " border-radius: %3px; padding: %4px; selection-background-color: %5; }"
                                 "QPlainTextEdit:focus { border: 1px solid %6; }")
                      .arg(rgba(style::kFieldFill), rgba(style::kFieldBorder))
                      .arg(style::kFieldRadius)
                      .arg(style::kFieldPadding - 4)
                      .arg(rgba(QColor(0x7C, 0xE8, 0xFF, 110)), rgba(style::kFieldFocusBorder)));
    connect(this, &QPlainTextEdit::textChanged, this, &ScriptField::followText);
}

int ScriptField::visualLineCount() const
{
    return int(lineHeights().size());
}

QList<double> ScriptField::lineHeights() const
{
    QList<double> heights;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        // Asking for the block's rectangle lays it out at the present width.
        const QRectF box = document()->documentLayout()->blockBoundingRect(block);
        const QTextLayout *layout = block.layout();
        if (!layout || layout->lineCount() == 0) {
            // A block without laid-out lines still counts as one line, so the count never falls
            // below the number of blocks.
            heights.append(box.height() > 0 ? box.height() : fontMetrics().lineSpacing());
            continue;
        }
        for (int i = 0; i < layout->lineCount(); ++i)
            heights.append(layout->lineAt(i).height());
    }
    if (heights.isEmpty())
        heights.append(fontMetrics().lineSpacing());
    return heights;
}

int ScriptField::chrome() const
{
    // The frame and the style sheet's padding lie between the widget and its
    // viewport; measured once laid out, estimated before.
    if (testAttribute(Qt::WA_Resized) || testAttribute(Qt::WA_WState_Visible))
        return height() - viewport()->height();
    return 2 * (frameWidth() + style::kFieldPadding - 4);
}

// Adds up the real heights of the first lines; lines beyond the text take the height of the last
// one, which exists because lineHeights() never returns an empty list. Three lines of 16 with a
// document margin of 4 give 48 + 8 + 1 = 57, plus the chrome.
int ScriptField::heightForLines(int lines) const
{
    const QList<double> heights = lineHeights();
    double text = 0;
    for (int i = 0; i < lines; ++i)
        text += i < heights.size() ? heights[i] : heights.back();
    const int margins = int(std::ceil(2 * document()->documentMargin()));
    // A pixel to spare: the view counts a line that only just fits as one to scroll to.
    return int(std::ceil(text)) + margins + chrome() + 1;
}

QSize ScriptField::sizeHint() const
{
    return {QPlainTextEdit::sizeHint().width(), heightForLines(m_shownLines)};
}

QSize ScriptField::minimumSizeHint() const
{
    return {QPlainTextEdit::minimumSizeHint().width(), heightForLines(1)};
}

void ScriptField::resizeEvent(QResizeEvent *event)
{
    QPlainTextEdit::resizeEvent(event);
    // The first resize replaces the estimate that chrome() gave before layout with a measured
    // value. Comparing with the last one keeps an unchanged frame from asking for another layout.
    const int now = chrome();
    if (now != m_chrome) {
        m_chrome = now;
        updateGeometry();
    }
    // A new width can wrap the text into more or fewer lines without any change of text.
    followText();
}

void ScriptField::followText()
{
    const int lines = std::min(visualLineCount(), style::kFieldMaxLines);
    // Stopping here on an equal count also ends the circle of resize, new hint and resize.
    if (lines == m_shownLines)
        return;
    m_shownLines = lines;
    updateGeometry();
}

}  // namespace velmarine::prompter
