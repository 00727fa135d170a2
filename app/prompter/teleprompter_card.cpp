/*
 * Builds the teleprompter's card out of child widgets and paints the glass behind them. Presses go
 * one way, from the buttons and the tapped line into Teleprompter's methods; the edit button only
 * emits a signal for the owner. State comes back the other way: a changed() from the teleprompter
 * or the model runs modelChanged(), which copies the state into the widgets and then syncs the
 * scroller. The card keeps no script state of its own, so a new one needs nothing from the one
 * before.
 */
#include "app/prompter/teleprompter_card.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QVBoxLayout>

#include "app/core/studio_model.h"
#include "app/prompter/auto_scroller.h"
#include "app/prompter/countdown_overlay.h"
#include "app/prompter/icon_view.h"
#include "app/prompter/next_speaker_button.h"
#include "app/prompter/panel_icon_button.h"
#include "app/prompter/prompter_style.h"
#include "app/prompter/script_line_list.h"
#include "app/prompter/teleprompter.h"
#include "app/ui/controls/backdrop.h"
#include "app/ui/theme/app_fonts.h"

namespace velmarine::prompter {

namespace style = prompter_style;

namespace {

// A hairline across the middle of a 12 px band.
class Divider final : public QWidget
{
public:
    Divider() { setFixedHeight(style::kDividerHeight); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // In a 12 px band the line starts at 5.5 and ends at 6.5, so its middle is the band's
        // middle at 6.
        painter.fillRect(QRectF(0, height() / 2.0 - 0.5, width(), 1), style::kDivider);
    }
};

}  // namespace

// The widgets are made without a parent; they become children of the card, which then owns them,
// once their layouts hang in its own. The scroller is made last because it takes the finished line
// list.
TeleprompterCard::TeleprompterCard(Teleprompter &teleprompter, core::StudioModel &model, QWidget *parent)
    : QWidget(parent)
    , m_teleprompter(teleprompter)
    , m_smaller(new PanelIconButton(QStringLiteral("text_decrease"), QStringLiteral("Smaller text"), style::kIconSize,
                                    Qt::white))
    , m_bigger(new PanelIconButton(QStringLiteral("text_increase"), QStringLiteral("Bigger text"), style::kIconSize,
                                   Qt::white))
    , m_scroll(new PanelIconButton(QStringLiteral("play_circle_filled"), QStringLiteral("Start auto-scroll"),
                                   style::kPlayIconSize, style::kPlayColor))
    , m_edit(new PanelIconButton(QStringLiteral("edit_note"), QStringLiteral("Edit script"), style::kEditIconSize,
                                 Qt::white))
    , m_close(new PanelIconButton(QStringLiteral("close"), QStringLiteral("Close teleprompter"), style::kIconSize,
                                  style::kCloseColor))
    , m_lines(new ScriptLineList)
    , m_countdown(new CountdownOverlay)
    , m_next(new NextSpeakerButton)
    , m_scroller(new AutoScroller(teleprompter, *m_lines, this))
{
    setObjectName(QStringLiteral("teleprompterCard"));
    m_smaller->setObjectName(QStringLiteral("teleprompterSmaller"));
    m_bigger->setObjectName(QStringLiteral("teleprompterBigger"));
    m_scroll->setObjectName(QStringLiteral("teleprompterAutoScroll"));
    m_edit->setObjectName(QStringLiteral("teleprompterEdit"));
    m_close->setObjectName(QStringLiteral("teleprompterClose"));

    auto *layout = new QVBoxLayout(this);
    const QMargins padding(style::kCardPadding, style::kCardPadding, style::kCardPadding, style::kCardPadding);
    // Two rings: the outer one leaves room for the shadow around the glass box, the inner one is
    // the padding inside it. boxRect() takes off only the outer one, so both must use the same
    // shadow margins.
    layout->setContentsMargins(style::kShadowMargins + padding);
    layout->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(0);
    header->addWidget(new IconView(QStringLiteral("description"), Qt::white, style::kTitleIconSize));
    header->addSpacing(style::kTitleGap);
    auto *title = new QLabel(QStringLiteral("Teleprompter"));
    title->setFont(ui::appFont(style::kTitleFont, style::kTitleWeight));
    title->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    header->addWidget(title, 1);
    for (PanelIconButton *button : {m_smaller, m_bigger, m_scroll, m_edit, m_close})
        header->addWidget(button);
    layout->addLayout(header);
    layout->addWidget(new Divider);

    // The countdown lies over the list, in the same cell.
    auto *listArea = new QGridLayout;
    listArea->setContentsMargins(0, 0, 0, 0);
    listArea->addWidget(m_lines, 0, 0);
    // Added after the list, since Qt stacks later siblings above earlier ones; the other way round
    // the list would lie over the countdown.
    listArea->addWidget(m_countdown, 0, 0);
    layout->addLayout(listArea, 1);
    layout->addSpacing(style::kNextSpacing);
    layout->addWidget(m_next);

    // Steps of 2 from the first size of 22 reach the lower limit of 14 after four presses and the
    // upper one of 40 after nine; the teleprompter does the clamping.
    connect(m_smaller, &QAbstractButton::clicked, this, [this] { m_teleprompter.changeFontSize(-2); });
    connect(m_bigger, &QAbstractButton::clicked, this, [this] { m_teleprompter.changeFontSize(2); });
    connect(m_scroll, &QAbstractButton::clicked, this, [this] { m_teleprompter.toggleAutoScroll(); });
    connect(m_edit, &QAbstractButton::clicked, this, &TeleprompterCard::editScriptRequested);
    connect(m_close, &QAbstractButton::clicked, this, [this] { m_teleprompter.toggleTeleprompter(); });
    connect(m_lines, &ScriptLineList::lineTapped, this, [this](int index) { m_teleprompter.jumpToLine(index); });
    connect(m_next, &QAbstractButton::clicked, this, [this] { m_teleprompter.nextSpeaker(); });

    connect(&teleprompter, &Teleprompter::changed, this, &TeleprompterCard::modelChanged);
    connect(&model, &core::StudioModel::changed, this, &TeleprompterCard::modelChanged);
    // The first fill, without waiting for a notification: the teleprompter may already be counting
    // down.
    modelChanged();
}

TeleprompterCard::~TeleprompterCard() = default;

void TeleprompterCard::modelChanged()
{
    // The list gets the current script and line first, so the scroller syncs against these and not
    // the previous ones.
    refresh();
    m_scroller->sync();
}

void TeleprompterCard::refresh()
{
    const bool scrolling = m_teleprompter.autoScrolling();
    // Icon and text name what a press will do, not what is happening. While the countdown runs
    // scrolling is still off, so the play icon stays.
    m_scroll->setIcon(scrolling ? QStringLiteral("pause_circle_filled") : QStringLiteral("play_circle_filled"),
                      scrolling ? QStringLiteral("Pause auto-scroll") : QStringLiteral("Start auto-scroll"));
    m_lines->setScript(m_teleprompter.teleprompter(), m_teleprompter.currentLine());
    m_countdown->setSeconds(m_teleprompter.countdownSeconds());
    m_countdown->setVisible(m_teleprompter.countdownSeconds() > 0);
}

QRectF TeleprompterCard::boxRect() const
{
    return QRectF(rect().marginsRemoved(style::kShadowMargins));
}

void TeleprompterCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box = boxRect();
    // The page's backdrop shows through blurred, under the shadow as it would
    // be under the glass; on a page without one the glass lies over whatever
    // its parent paints.
    for (QWidget *ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        // The cast gives null for other widgets, so the walk goes up to the nearest backdrop and
        // stops there.
        if (auto *backdrop = qobject_cast<ui::Backdrop *>(ancestor)) {
            m_frost.paint(painter, *this, *backdrop, box, style::kCardRadius, style::kGlassBlurSigma);
            break;
        }
    }
    m_shadow.paint(painter, box, style::kCardRadius, style::kGlassShadow, style::kGlassShadowBlur,
                   QPointF(0, style::kGlassShadowOffsetY));
    QLinearGradient glass(box.topLeft(), box.bottomRight());
    glass.setColorAt(0, style::kGlassTopLeft);
    glass.setColorAt(0.5, style::kGlassMiddle);
    glass.setColorAt(1, style::kGlassBottomRight);
    painter.setBrush(glass);
    painter.setPen(QPen(style::kGlassBorder, 1));
    // Half a pixel inwards, because a pen is centred on its path: for a left edge at 20 the
    // border's middle is at 20.5 and it covers 20 to 21, inside the box.
    painter.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), style::kCardRadius, style::kCardRadius);
}

}  // namespace velmarine::prompter
