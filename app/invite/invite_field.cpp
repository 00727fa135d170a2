#include "app/invite/invite_field.h"

#include <QEvent>
#include <QLineEdit>
#include <QPainter>

#include "app/invite/invite_style.h"
#include "app/ui/theme/app_fonts.h"
#include "app/ui/theme/material_icon.h"

namespace velmarine::invite {

namespace style = invite_style;

InviteField::InviteField(const QString &iconName, const QString &label, const QString &hint, QLineEdit *editor,
                         QWidget *parent)
    : QWidget(parent)
    , m_iconName(iconName)
    , m_label(label)
    , m_editor(editor)
{
    setAccessibleName(label);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_editor->setParent(this);
    m_editor->setFrame(false);
    m_editor->setFont(ui::appFont(style::kFieldTextFont, 600));
    m_editor->setPlaceholderText(hint);
    m_editor->setAccessibleName(label);
    QPalette colours = m_editor->palette();
    colours.setColor(QPalette::Text, style::kText);
    colours.setColor(QPalette::PlaceholderText, style::kMutedIcon);
    colours.setColor(QPalette::Base, Qt::transparent);
    colours.setColor(QPalette::Highlight, style::kAccent);
    colours.setColor(QPalette::HighlightedText, style::kOnAccent);
    m_editor->setPalette(colours);
    m_editor->setStyleSheet(QStringLiteral("background: transparent;"));
    m_editor->installEventFilter(this);
}

QSize InviteField::sizeHint() const
{
    return {style::kContentWidth, style::kFieldHeight};
}

void InviteField::resizeEvent(QResizeEvent *)
{
    const int left = style::kFieldPaddingH + style::kFieldIcon + style::kFieldIconGap;
    const int top = 6 + QFontMetrics(ui::appFont(style::kFieldLabelFont)).height();
    m_editor->setGeometry(left, top, std::max(0, width() - left - style::kFieldPaddingH),
                          std::max(0, height() - top - 6));
}

bool InviteField::eventFilter(QObject *watched, QEvent *event)
{
    // The outline shows where the focus is.
    if (watched == m_editor && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    return QWidget::eventFilter(watched, event);
}

void InviteField::mousePressEvent(QMouseEvent *)
{
    m_editor->setFocus(Qt::MouseFocusReason);
}

void InviteField::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool focused = m_editor->hasFocus();
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(focused ? QPen(style::kAccent, 1.5) : Qt::NoPen);
    painter.setBrush(style::kFieldFill);
    painter.drawRoundedRect(box, style::kFieldRadius, style::kFieldRadius);

    const QRectF icon(style::kFieldPaddingH, (height() - style::kFieldIcon) / 2.0, style::kFieldIcon,
                      style::kFieldIcon);
    ui::paintMaterialIcon(painter, icon, m_iconName, focused ? style::kAccent : style::kMutedIcon);

    const QFont labelFont = ui::appFont(style::kFieldLabelFont);
    painter.setFont(labelFont);
    painter.setPen(focused ? style::kAccent : style::kMutedIcon);
    const double left = icon.right() + style::kFieldIconGap;
    const QRectF labelBox(left, 6, width() - left - style::kFieldPaddingH, QFontMetricsF(labelFont).height());
    painter.drawText(labelBox, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(labelFont).elidedText(m_label, Qt::ElideRight, labelBox.width()));
}

}  // namespace velmarine::invite
