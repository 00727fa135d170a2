/*
 * Joins a line editor supplied from outside and a Join button into one hand-painted box. Typed
 * text passes the validator, and a click on the button runs joinWithCode(), which trims the text,
 * checks its length and calls the callback. No layout object is used: resizeEvent() places both
 * children and paintEvent() draws the frame around them. The compact flag feeds the size hint, the
 * placement and the frame, so these three have to agree. The event handlers keep the focus ring
 * and the editor's colours current.
 */
#include "app/studio/join_field.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QValidator>

#include "app/core/room_code.h"
#include "app/studio/join_button.h"
#include "app/studio/studio_screen_rules.h"
#include "app/studio/studio_screen_style.h"
#include "app/ui/controls/focus_ring_style.h"
#include "app/ui/theme/app_fonts.h"
#include "app/ui/theme/app_palette.h"

namespace velmarine::studio {

using namespace studio_screen_style;

namespace {

// Refuses every edit that would leave anything but up to six letters and digits.
class JoinCodeValidator final : public QValidator
{
public:
    using QValidator::QValidator;
    // Never answers Intermediate, so the line editor refuses a bad edit at once. A code that is
    // still too short is not told apart here; joinWithCode() checks the minimum.
    State validate(QString &input, int &) const override { return core::isJoinCodeInput(input) ? Acceptable : Invalid; }
};

}  // namespace

JoinField::JoinField(QLineEdit *codeEditor, std::function<void(QString)> onJoin, QWidget *parent)
    : QWidget(parent)
    , m_editor(codeEditor)
    , m_join(new JoinButton(this))
    , m_onJoin(std::move(onJoin))
{
    setObjectName(QStringLiteral("joinField"));
    // From here on the box owns the editor and destroys it along with itself, unless the editor is
    // given another parent first. The pointer must not be null.
    m_editor->setParent(this);
    m_editor->setObjectName(QStringLiteral("joinCodeEditor"));
    m_editor->setFrame(false);
    m_editor->setMaxLength(core::kRoomCodeLength);
    // setValidator() does not take ownership, so the editor is made the validator's parent.
    m_editor->setValidator(new JoinCodeValidator(m_editor));
    m_editor->setPlaceholderText(QStringLiteral("6-Char Code"));
    m_editor->setInputMethodHints(Qt::ImhUppercaseOnly | Qt::ImhNoPredictiveText);
    m_editor->setFont(ui::appFont(kFieldFont, 700));
    // No style sheet: one would fix the editor's palette when it is polished
    // (black text, before the page is themed) and stop the theme's changes.
    m_editor->setAutoFillBackground(false);
    // Lets eventFilter() see the editor's focus changes, which are not delivered to this widget.
    m_editor->installEventFilter(this);
    applyEditorColours();
    connect(m_join, &QAbstractButton::clicked, this, &JoinField::joinWithCode);
}

void JoinField::applyEditorColours()
{
    const ui::AppPalette palette = ui::AppPalette::of(this);
    // Starting from the current palette keeps the roles that are not set below.
    QPalette colours = m_editor->palette();
    for (const auto group : {QPalette::Active, QPalette::Inactive}) {
        // A transparent base lets the fill drawn by paintEvent() show through the editor.
        colours.setColor(group, QPalette::Base, Qt::transparent);
        colours.setColor(group, QPalette::Text, palette.text);
        colours.setColor(group, QPalette::PlaceholderText, palette.mutedText);
        colours.setColor(group, QPalette::Highlight, ui::withOpacity(palette.accent, kFieldSelectionOpacity));
        colours.setColor(group, QPalette::HighlightedText, palette.text);
    }
    colours.setColor(QPalette::Disabled, QPalette::Base, Qt::transparent);
    colours.setColor(QPalette::Disabled, QPalette::Text, palette.mutedText);
    // The resulting palette event goes to the editor, not to this widget, so changeEvent() does
    // not call back into here.
    m_editor->setPalette(colours);
}

bool JoinField::eventFilter(QObject *watched, QEvent *event)
{
    // The ring around the whole box follows the editor's focus.
    if (watched == m_editor && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        update();
    // The event is only observed; the base class lets it through, so the editor still handles its
    // own focus.
    return QWidget::eventFilter(watched, event);
}

void JoinField::changeEvent(QEvent *event)
{
    // The theme sets its tree's palette on every step of a switch.
    if (event->type() == QEvent::PaletteChange)
        applyEditorColours();
    QWidget::changeEvent(event);
}

void JoinField::setCompact(bool compact)
{
    if (compact == m_compact)
        return;
    m_compact = compact;
    updateGeometry();
    // Switching the mode may leave the widget's size unchanged, and then no resize event would
    // arrive to move the children. Null works only as long as resizeEvent() ignores its argument.
    resizeEvent(nullptr);
}

void JoinField::joinWithCode()
{
    const QString code = m_editor->text().trimmed();
    if (code.size() < core::kMinJoinCodeLength)
        return;
    if (m_onJoin)
        m_onJoin(code);
    // Reached even without a callback. It clears whichever widget of the application has the
    // focus, which need not be the editor, and there may be none.
    if (QWidget *focused = QApplication::focusWidget())
        focused->clearFocus();
}

QSize JoinField::sizeHintFor(bool compact) const
{
    // Compact mode halves the code field alone and leaves the button's width as it is: a field of
    // 150 would become 75.
    const int field = compact ? kCodeFieldWidth / 2 : kCodeFieldWidth;
    return {kCodeFieldPaddingH + field + kJoinButtonWidth, kFieldHeight};
}

void JoinField::resizeEvent(QResizeEvent *)
{
    const int y = (height() - kFieldHeight) / 2;
    // Compact mode pins the button to the right edge and gives the editor what is left. Otherwise
    // the button follows a field of fixed width, and any extra width stays empty on the right.
    const int joinX = m_compact ? width() - kJoinButtonWidth : kCodeFieldPaddingH + kCodeFieldWidth;
    m_join->setGeometry(joinX, y, kJoinButtonWidth, kFieldHeight);
    m_editor->setGeometry(kCodeFieldPaddingH, y, joinX - kCodeFieldPaddingH, kFieldHeight);
}

void JoinField::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ui::AppPalette palette = ui::AppPalette::of(this);
    // Outside compact mode the frame ends where the button does, even in a stretched widget; the
    // minimum keeps it inside a widget narrower than the hint.
    const double right = m_compact ? width() : std::min(width(), sizeHintFor(false).width());
    // The half-pixel inset puts the one-pixel pen on pixel centres, so the line is sharp and is
    // not cut off at the widget's edge.
    const QRectF box = QRectF(0, (height() - kFieldHeight) / 2.0, right, kFieldHeight).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(palette.border, 1.0));
    painter.setBrush(palette.surface);
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
    if (m_editor->hasFocus()) {
        const double inset = ui::focus_ring_style::kInset;
        const QRectF ring = box.adjusted(inset, inset, -inset, -inset);
        painter.setPen(QPen(palette.accent, ui::focus_ring_style::kWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(ring, ring.height() / 2, ring.height() / 2);
    }
}

}  // namespace velmarine::studio
