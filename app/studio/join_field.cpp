#include "app/studio/join_field.h"

#include <QApplication>
#include <QLineEdit>
#include <QPainter>
#include <QValidator>

#include "app/core/room_code.h"
#include "app/studio/join_button.h"
#include "app/studio/studio_screen_rules.h"
#include "app/studio/studio_screen_style.h"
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
    m_editor->setParent(this);
    m_editor->setObjectName(QStringLiteral("joinCodeEditor"));
    m_editor->setFrame(false);
    m_editor->setMaxLength(core::kRoomCodeLength);
    m_editor->setValidator(new JoinCodeValidator(m_editor));
    m_editor->setPlaceholderText(QStringLiteral("6-Char Code"));
    m_editor->setInputMethodHints(Qt::ImhUppercaseOnly | Qt::ImhNoPredictiveText);
    m_editor->setFont(ui::appFont(kFieldFont, 700));
    m_editor->setStyleSheet(QStringLiteral("background: transparent;"));
    connect(m_join, &QAbstractButton::clicked, this, &JoinField::joinWithCode);
}

void JoinField::setCompact(bool compact)
{
    if (compact == m_compact)
        return;
    m_compact = compact;
    updateGeometry();
    resizeEvent(nullptr);
}

void JoinField::joinWithCode()
{
    const QString code = m_editor->text().trimmed();
    if (code.size() < core::kMinJoinCodeLength)
        return;
    if (m_onJoin)
        m_onJoin(code);
    if (QWidget *focused = QApplication::focusWidget())
        focused->clearFocus();
}

QSize JoinField::sizeHintFor(bool compact) const
{
    const int field = compact ? kCodeFieldWidth / 2 : kCodeFieldWidth;
    return {kCodeFieldPaddingH + field + kJoinButtonWidth, kFieldHeight};
}

void JoinField::resizeEvent(QResizeEvent *)
{
    const int y = (height() - kFieldHeight) / 2;
    const int joinX = m_compact ? width() - kJoinButtonWidth : kCodeFieldPaddingH + kCodeFieldWidth;
    m_join->setGeometry(joinX, y, kJoinButtonWidth, kFieldHeight);
    m_editor->setGeometry(kCodeFieldPaddingH, y, joinX - kCodeFieldPaddingH, kFieldHeight);
}

void JoinField::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ui::AppPalette palette = ui::AppPalette::of(this);
    const double right = m_compact ? width() : std::min(width(), sizeHintFor(false).width());
    const QRectF box = QRectF(0, (height() - kFieldHeight) / 2.0, right, kFieldHeight).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(palette.border, 1.0));
    painter.setBrush(palette.surface);
    painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
}

}  // namespace velmarine::studio
