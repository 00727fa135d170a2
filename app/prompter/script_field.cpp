#include "app/prompter/script_field.h"

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextLayout>

#include <algorithm>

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
    int lines = 0;
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        // Asking for the block's rectangle lays it out at the present width.
        document()->documentLayout()->blockBoundingRect(block);
        lines += std::max(1, block.layout() ? block.layout()->lineCount() : 1);
    }
    return std::max(1, lines);
}

int ScriptField::heightForLines(int lines) const
{
    const int text = lines * fontMetrics().lineSpacing();
    const int margins = int(2 * document()->documentMargin());
    const QMargins frame = contentsMargins();
    return text + margins + frame.top() + frame.bottom();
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
    followText();
}

void ScriptField::followText()
{
    const int lines = std::min(visualLineCount(), style::kFieldMaxLines);
    if (lines == m_shownLines)
        return;
    m_shownLines = lines;
    updateGeometry();
}

}  // namespace velmarine::prompter
