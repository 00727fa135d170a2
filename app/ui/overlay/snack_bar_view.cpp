/*
 * Mirrors the queue's current bar in a label and a button. Each currentChanged signal runs
 * refresh(), which copies the bar's text, sets the colours, places the widget and shows it. A
 * button press goes to the queue's triggerAction(), and the signal that follows updates the view.
 * Nothing here watches the content's size, so relayout() has to be called when that changes.
 */
#include "app/ui/overlay/snack_bar_view.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include <algorithm>

#include "app/ui/controls/app_button.h"
#include "app/ui/overlay/overlay_style.h"
#include "app/ui/overlay/snack_bar_queue.h"
#include "app/ui/theme/app_fonts.h"
#include "app/ui/theme/app_palette.h"

namespace velmarine::ui {

namespace style = overlay_style;

SnackBarView::SnackBarView(SnackBarQueue *queue, QWidget *content)
    : QWidget(content)
    , m_queue(queue)
    , m_text(new QLabel(this))
    , m_action(new AppButton(QString(), AppButton::Kind::Text, this))
{
    setObjectName(QStringLiteral("snackBar"));
    m_text->setObjectName(QStringLiteral("snackBarText"));
    m_text->setTextFormat(Qt::PlainText);
    m_text->setWordWrap(true);
    m_text->setFont(appFont(style::kSnackTextSize, 600));
    m_action->setObjectName(QStringLiteral("snackBarAction"));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(style::kSnackPaddingH, style::kSnackPaddingV / 2, style::kSnackPaddingH / 2,
                               style::kSnackPaddingV / 2);
    layout->setSpacing(8);
    // The stretch gives spare width to the text.
    layout->addWidget(m_text, 1);
    layout->addWidget(m_action, 0);

    connect(m_action, &AppButton::clicked, this, [this] {
        if (m_queue)
            m_queue->triggerAction();
    });
    connect(queue, &SnackBarQueue::currentChanged, this, &SnackBarView::refresh);
    hide();
}

QString SnackBarView::text() const
{
    // isHidden() reports an explicit hide, so the text is still returned while only a parent is
    // invisible.
    return isHidden() ? QString() : m_text->text();
}

void SnackBarView::refresh()
{
    if (!m_queue || !m_queue->current()) {
        hide();
        return;
    }
    const SnackBar &bar = *m_queue->current();
    m_text->setText(bar.text);
    m_action->setText(bar.actionLabel);
    m_action->setVisible(!bar.actionLabel.isEmpty());
    m_action->updateGeometry();
    applyColours();
    // Comes after the text and button are set, because the height depends on how the text wraps
    // beside the button.
    relayout();
    show();
    raise();
    update();
}

void SnackBarView::relayout()
{
    QWidget *content = parentWidget();
    if (!content)
        return;
    const int width = std::min(content->width() - 2 * style::kSnackMargin, style::kSnackMaxWidth);
    if (width <= 0)
        return;
    // The wrapped text decides the height at this width; the other two values are lower limits.
    const int height = std::max(
        {layout()->heightForWidth(width), layout()->minimumSize().height(), style::kSnackMinHeight});
    // Above the inset when the content has room for it, else at the bottom.
    const int inset = content->height() - m_bottomInset - height - 2 * style::kSnackMargin >= 0 ? m_bottomInset : 0;
    // With content 600 high, an inset of 80, a margin of 10 and a bar of 50, 450 px are left over,
    // so the inset holds and the top is 460. With content 120 high the remainder is -30, so the
    // inset drops to 0 and the top is 60.
    setGeometry((content->width() - width) / 2, content->height() - inset - style::kSnackMargin - height, width,
                height);
}

void SnackBarView::setBottomInset(int inset)
{
    // A negative inset counts as zero, and an unchanged one skips the relayout.
    inset = std::max(0, inset);
    if (inset == m_bottomInset)
        return;
    m_bottomInset = inset;
    relayout();
}

void SnackBarView::changeEvent(QEvent *event)
{
    // The theme sets the palette of its tree on every step of a switch.
    if (event->type() == QEvent::PaletteChange)
        applyColours();
    QWidget::changeEvent(event);
}

void SnackBarView::applyColours()
{
    const bool dark = AppPalette::of(this).isDark;
    // Only the label's palette is changed; changing this widget's own could send PaletteChange
    // back to changeEvent() and so to this method.
    QPalette colours = m_text->palette();
    colours.setColor(QPalette::WindowText, dark ? style::kSnackTextOnDark : style::kSnackTextOnLight);
    m_text->setPalette(colours);
    m_action->setColor(dark ? style::kSnackActionOnDark : style::kSnackActionOnLight);
}

void SnackBarView::paintEvent(QPaintEvent *)
{
    const bool dark = AppPalette::of(this).isDark;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(dark ? style::kSnackFillOnDark : style::kSnackFillOnLight);
    painter.drawRoundedRect(QRectF(rect()), style::kSnackRadius, style::kSnackRadius);
}

}  // namespace velmarine::ui
