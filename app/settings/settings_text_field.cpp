#include "app/settings/settings_text_field.h"

#include <QEvent>
#include <QLineEdit>
#include <QPainter>

#include "app/settings/settings_style.h"
#include "app/ui/theme/app_fonts.h"
#include "app/ui/theme/app_palette.h"

namespace velmarine::settings {

namespace style = settings_style;

SettingsTextField::SettingsTextField(const QString &label, QLineEdit *editor,
                                     std::function<void(const QString &)> onChanged, QWidget *parent)
    : QWidget(parent)
    , m_label(label)
    , m_editor(editor)
{
    setAccessibleName(label);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_editor->setParent(this);
    m_editor->setFrame(false);
    m_editor->setFont(ui::appFont(style::kFieldTextFont, style::kFieldTextWeight));
    m_editor->setStyleSheet(QStringLiteral("background: transparent;"));
    m_editor->setAccessibleName(label);
    m_editor->installEventFilter(this);
    // textEdited: only the user's edits, never a text set by code.
    connect(m_editor, &QLineEdit::textEdited, this, [onChanged = std::move(onChanged)](const QString &text) {
        if (onChanged)
            onChanged(text);
    });
}

QSize SettingsTextField::sizeHint() const
{
    return {160, style::kFieldHeight};
}

void SettingsTextField::resizeEvent(QResizeEvent *)
{
    const int labelHeight = QFontMetrics(ui::appFont(style::kFieldLabelFont)).height();
    const int top = 6 + labelHeight;
    m_editor->setGeometry(style::kFieldPaddingH, top, std::max(0, width() - 2 * style::kFieldPaddingH),
                          std::max(0, height() - top - 6));
}

bool SettingsTextField::eventFilter(QObject *watched, QEvent *event)
{
    // The outline shows where the focus is.
    if (watched == m_editor && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    return QWidget::eventFilter(watched, event);
}

void SettingsTextField::mousePressEvent(QMouseEvent *)
{
    m_editor->setFocus(Qt::MouseFocusReason);
}

void SettingsTextField::paintEvent(QPaintEvent *)
{
    const ui::AppPalette palette = ui::AppPalette::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(m_editor->hasFocus() ? palette.accent : palette.border, 1.0));
    painter.setBrush(palette.fieldFill);
    painter.drawRoundedRect(box, style::kFieldRadius, style::kFieldRadius);
    const QFont labelFont = ui::appFont(style::kFieldLabelFont);
    painter.setFont(labelFont);
    painter.setPen(palette.mutedText);
    const QRectF labelBox(style::kFieldPaddingH + 2, 6, width() - 2 * style::kFieldPaddingH,
                          QFontMetricsF(labelFont).height());
    painter.drawText(labelBox, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(labelFont).elidedText(m_label, Qt::ElideRight, labelBox.width()));
}

}  // namespace velmarine::settings
