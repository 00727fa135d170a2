/*
 * Places a caller's line editor under a small label and strips its frame and background so that a
 * subclass's box shows through. The label row starts kVerticalPadding from the top and is one line
 * of the label font high; resizeEvent and paintLabel both measure it with that font, so the editor
 * begins where the label ends.
 */
#include "app/ui/controls/labelled_line_field.h"

#include <QEvent>
#include <QLineEdit>
#include <QPainter>

#include "app/ui/theme/app_fonts.h"

namespace velmarine::ui {

namespace {

// Space above the label and below the editor.
constexpr int kVerticalPadding = 6;

}  // namespace

LabelledLineField::LabelledLineField(const QString &label, QLineEdit *editor, const Insets &insets, QWidget *parent)
    : QWidget(parent)
    , m_label(label)
    , m_editor(editor)
    , m_insets(insets)
{
    setAccessibleName(label);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The field becomes the editor's Qt parent and so deletes it along with itself; the editor
    // must not be null.
    m_editor->setParent(this);
    m_editor->setFrame(false);
    m_editor->setStyleSheet(QStringLiteral("background: transparent;"));
    m_editor->setAccessibleName(label);
    // Focus lands on the editor, so the field learns of it only through this filter.
    m_editor->installEventFilter(this);
}

void LabelledLineField::paintLabel(QPainter &painter, const QColor &colour) const
{
    const QFont labelFont = appFont(m_insets.labelFontSize);
    const QFontMetricsF metrics(labelFont);
    painter.setFont(labelFont);
    painter.setPen(colour);
    // The label starts at labelLeft but gets the editor column's width: 300 px with textLeft and
    // paddingH of 16 each leaves 268.
    const QRectF labelBox(m_insets.labelLeft, kVerticalPadding, width() - m_insets.textLeft - m_insets.paddingH,
                          metrics.height());
    painter.drawText(labelBox, Qt::AlignLeft | Qt::AlignVCenter,
                     metrics.elidedText(m_label, Qt::ElideRight, labelBox.width()));
}

bool LabelledLineField::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_editor && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    return QWidget::eventFilter(watched, event);
}

void LabelledLineField::resizeEvent(QResizeEvent *)
{
    const int top = kVerticalPadding + QFontMetrics(appFont(m_insets.labelFontSize)).height();
    m_editor->setGeometry(m_insets.textLeft, top, std::max(0, width() - m_insets.textLeft - m_insets.paddingH),
                          std::max(0, height() - top - kVerticalPadding));
}

void LabelledLineField::mousePressEvent(QMouseEvent *)
{
    m_editor->setFocus(Qt::MouseFocusReason);
}

}  // namespace velmarine::ui
