/*
 * Paints a label and a rounded box, and lays a frameless, transparent QLineEdit over the box for
 * the typing. The layout margins, sizeHint() and boxRect() all derive from labelHeight() and the
 * same style values, which is what keeps the editor inside the painted box; a change to one must
 * be made in all three. Focus changes of the editor arrive through an event filter and cause a
 * repaint with the other outline.
 */
#include "app/accounts/sign_in_field.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <cmath>

#include "app/accounts/sign_in_style.h"
#include "app/ui/theme/app_fonts.h"

namespace velmarine::accounts {

namespace style = sign_in_style;

namespace {

int labelHeight()
{
    // Rounded up because margins are whole pixels: a font height of 15.3 reserves 16, so the label
    // is not cut off.
    return int(std::ceil(QFontMetricsF(ui::appFont(style::kFieldLabelSize, style::kFieldLabelWeight)).height()));
}

}  // namespace

SignInField::SignInField(const QString &label, Kind kind, QWidget *parent)
    : QWidget(parent)
    , m_label(label)
    , m_editor(new QLineEdit)
{
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_editor->setAccessibleName(label);
    m_editor->setFrame(false);
    m_editor->setFont(ui::appFont(style::kFieldTextSize, 600));
    m_editor->setStyleSheet(QStringLiteral("background: transparent; color: white; selection-background-color: "
                                           "rgba(255, 255, 255, 90);"));
    // No prediction or correction: addresses and passwords must stay as typed.
    Qt::InputMethodHints hints = Qt::ImhNoPredictiveText | Qt::ImhNoAutoUppercase;
    switch (kind) {
    case Kind::name:
        // Assigned rather than added, which drops the ban on automatic capitals: a name may well
        // start with one.
        hints = Qt::ImhNoPredictiveText;
        break;
    case Kind::email:
        hints |= Qt::ImhEmailCharactersOnly;
        break;
    case Kind::password:
        hints |= Qt::ImhHiddenText | Qt::ImhSensitiveData;
        m_editor->setEchoMode(QLineEdit::Password);
        break;
    }
    m_editor->setInputMethodHints(hints);
    m_editor->installEventFilter(this);
    // Giving focus to the field puts the cursor in the editor.
    setFocusProxy(m_editor);

    auto *layout = new QVBoxLayout(this);
    // The top margin equals the top of boxRect() and the editor's fixed height equals the box
    // height, so the two line up. The side padding insets only the editor; the box spans the full
    // width.
    layout->setContentsMargins(style::kFieldPadding, labelHeight() + style::kFieldLabelGap, style::kFieldPadding, 0);
    layout->addWidget(m_editor);
    m_editor->setFixedHeight(style::kFieldHeight);
}

QSize SignInField::sizeHint() const
{
    return QSize(style::kColumnWidth, labelHeight() + style::kFieldLabelGap + style::kFieldHeight);
}

QRectF SignInField::boxRect() const
{
    return QRectF(0, labelHeight() + style::kFieldLabelGap, width(), style::kFieldHeight);
}

bool SignInField::eventFilter(QObject *watched, QEvent *event)
{
    // The outline belongs to this widget, so the editor's own repaint would not change it. The
    // event is only observed and still reaches the editor.
    if (watched == m_editor && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    return QWidget::eventFilter(watched, event);
}

void SignInField::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setFont(ui::appFont(style::kFieldLabelSize, style::kFieldLabelWeight));
    painter.setPen(style::kFieldLabelColour);
    painter.drawText(QRectF(0, 0, width(), labelHeight()), Qt::AlignLeft | Qt::AlignVCenter, m_label);

    const bool focused = m_editor->hasFocus();
    const double outline = focused ? style::kFieldFocusOutlineWidth : style::kFieldOutlineWidth;
    // A pen draws centred on its path, so the path is moved in by half the outline. With an
    // outline of 2 the inset is 1 and the stroke covers 0 to 2 from the edge; a thicker focus
    // outline thus grows inwards and is not clipped.
    const QRectF box = boxRect().adjusted(outline / 2, outline / 2, -outline / 2, -outline / 2);
    QPainterPath shape;
    shape.addRoundedRect(box, style::kFieldRadius, style::kFieldRadius);
    painter.fillPath(shape, style::kFieldFill);
    painter.setPen(QPen(focused ? style::kFieldFocusOutline : style::kFieldOutline, outline));
    painter.drawPath(shape);
}

}  // namespace velmarine::accounts
