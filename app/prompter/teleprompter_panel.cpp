/*
 * Makes the card when the teleprompter shows and drops it when it hides, and sizes itself to
 * match. Each changed() of the teleprompter runs follow(), which compares the shown state with the
 * presence of the card; the size hints and placeCard() read that same presence, so m_card has to
 * be set or cleared before updateGeometry().
 */
#include "app/prompter/teleprompter_panel.h"

#include <algorithm>

#include "app/prompter/prompter_style.h"
#include "app/prompter/teleprompter.h"
#include "app/prompter/teleprompter_card.h"

namespace velmarine::prompter {

namespace style = prompter_style;

TeleprompterPanel::TeleprompterPanel(Teleprompter &teleprompter, core::StudioModel &model, QWidget *parent)
    : QWidget(parent)
    , m_teleprompter(teleprompter)
    , m_model(model)
{
    setObjectName(QStringLiteral("teleprompterPanel"));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    connect(&teleprompter, &Teleprompter::changed, this, &TeleprompterPanel::follow);
    follow();
}

TeleprompterCard *TeleprompterPanel::card() const
{
    return m_card;
}

void TeleprompterPanel::follow()
{
    const bool shown = m_teleprompter.teleprompterShown();
    // A new text size or line notifies too; the card is kept then, with its scroll position.
    if (shown == bool(m_card))
        return;
    if (shown) {
        m_card = new TeleprompterCard(m_teleprompter, m_model, this);
        connect(m_card, &TeleprompterCard::editScriptRequested, this, &TeleprompterPanel::editScriptRequested);
        // Placed before it is shown, so it does not appear first at a default size.
        placeCard();
        m_card->show();
    } else {
        // Its scroll position goes with it. Later, not now: its own close button
        // may be what hid it. Until then it hears that it is hidden and keeps
        // its timer stopped.
        m_card->hide();
        m_card->deleteLater();
        m_card = nullptr;
    }
    updateGeometry();
}

QSize TeleprompterPanel::sizeHint() const
{
    if (!m_card)
        return {0, 0};
    return {style::kCardWidth + style::kShadowMargins.left() + style::kShadowMargins.right(), style::kPanelHeight};
}

QSize TeleprompterPanel::minimumSizeHint() const
{
    return m_card ? QSize(0, style::kPanelHeight) : QSize(0, 0);
}

void TeleprompterPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeCard();
}

void TeleprompterPanel::placeCard()
{
    if (!m_card)
        return;
    const int room = style::kShadowMargins.left() + style::kShadowMargins.right();
    // A panel 300 wide is narrower than the card's 384, so the card takes 300 and starts at x 0.
    const int cardWidth = std::min(style::kCardWidth + room, width());
    m_card->setGeometry((width() - cardWidth) / 2, 0, cardWidth, height());
}

}  // namespace velmarine::prompter
