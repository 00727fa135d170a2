/*
 * Combines a painted box and label with a real QLineEdit placed inside it. The outer widget draws
 * the fill, outline and label, while the child takes the typing; its focus changes come back
 * through an event filter, and its edits leave through edited. Text colour is pushed into the
 * editor by followPalette at construction, on show and on palette or parent changes.
 */
#include "app/looks/design_panel/design_text_field.h"

#include <QEvent>
#include <QLineEdit>
#include <QPainter>

#include "app/looks/design_panel/design_panel_style.h"
#include "app/ui/theme/app_fonts.h"
#include "app/ui/theme/app_palette.h"

namespace velmarine::looks {

namespace style = design_panel_style;

namespace {

// resizeEvent and paintEvent both use this height, which is what keeps the editor directly below
// the label.
int labelHeight()
{
    return QFontMetrics(ui::appFont(style::kFieldLabelFont)).height();
}

}  // namespace

DesignTextField::DesignTextField(const QString &label, const QString &text, QWidget *parent)
    : QWidget(parent)
    , m_label(label)
    , m_editor(new QLineEdit(text, this))
{
    setAccessibleName(label);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_editor->setFrame(false);
    m_editor->setFont(ui::appFont(style::kFieldTextFont, style::kFieldTextWeight));
    m_editor->setStyleSheet(QStringLiteral("background: transparent;"));
    m_editor->setAccessibleName(label);
    m_editor->installEventFilter(this);
    // textEdited, unlike textChanged, stays silent when setText is called, so only typing is
    // reported.
    connect(m_editor, &QLineEdit::textEdited, this, &DesignTextField::edited);
    followPalette();
}

void DesignTextField::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange)
        followPalette();
}

void DesignTextField::showEvent(QShowEvent *event)
{
    followPalette();
    QWidget::showEvent(event);
}

void DesignTextField::followPalette()
{
    // The theme's text colour, also where the editor's style sheet would not pass it on.
    const QColor colour = ui::AppPalette::of(this).text;
    if (m_editor->palette().color(QPalette::Text) == colour)
        return;
    // Starting from the editor's own palette changes the text role and keeps its other colours.
    QPalette own = m_editor->palette();
    own.setColor(QPalette::Text, colour);
    m_editor->setPalette(own);
}

QSize DesignTextField::sizeHint() const
{
    return {160, style::kFieldHeight};
}

void DesignTextField::resizeEvent(QResizeEvent *)
{
    // There are 5 pixels above the label and 5 below the editor. With a label 14 high in a field
    // 48 high, the editor starts at 19 and is 24 high; a field too small for both gives it size 0
    // instead of a negative one.
    const int top = 5 + labelHeight();
    m_editor->setGeometry(style::kFieldPaddingH, top, std::max(0, width() - 2 * style::kFieldPaddingH),
                          std::max(0, height() - top - 5));
}

// The focus belongs to the child editor, so this widget gets no focus events of its own to repaint
// on. The event is only watched: the base result is returned, and the editor still handles it.
bool DesignTextField::eventFilter(QObject *watched, QEvent *event)
{
    // The outline shows where the focus is.
    if (watched == m_editor && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    return QWidget::eventFilter(watched, event);
}

void DesignTextField::mousePressEvent(QMouseEvent *)
{
    // A press on the label or the padding lands here, not on the editor, so the whole box works as
    // a click target.
    m_editor->setFocus(Qt::MouseFocusReason);
}

void DesignTextField::paintEvent(QPaintEvent *)
{
    const ui::AppPalette palette = ui::AppPalette::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(m_editor->hasFocus() ? palette.accent : palette.border, 1.0));
    painter.setBrush(palette.fieldFill);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), style::kFieldRadius, style::kFieldRadius);
    const QFont labelFont = ui::appFont(style::kFieldLabelFont);
    painter.setFont(labelFont);
    painter.setPen(palette.mutedText);
    const QRectF labelBox(style::kFieldPaddingH + 2, 5, width() - 2 * style::kFieldPaddingH, labelHeight());
    painter.drawText(labelBox, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(labelFont).elidedText(m_label, Qt::ElideRight, labelBox.width()));
}

}  // namespace velmarine::looks
