/*
 * Builds a card that shows how many announcements are unread and the title of the first one, and
 * hides itself when there are none. The feed holds the state: its changed signal runs refresh,
 * which reads the unread list again and sets the texts. Clicks go the other way, through
 * openFirstUnread or dismiss, which mark ids seen in the feed; the feed then notifies and the
 * banner updates itself. The banner therefore keeps no list of its own and changes no text in its
 * click handlers.
 */
#include "app/accounts/announcement_banner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

#include "app/accounts/announcement_dialog.h"
#include "app/accounts/announcement_feed.h"
#include "app/accounts/announcement_style.h"
#include "app/ui/controls/app_button.h"
#include "app/ui/controls/glass_panel.h"
#include "app/ui/controls/tap_control.h"
#include "app/ui/theme/app_fonts.h"
#include "app/ui/theme/app_palette.h"
#include "app/ui/theme/material_icon.h"
#include "platform/util/detached_task.h"

namespace velmarine::accounts {

namespace style = announcement_style;

namespace {

// A Material icon in a palette role, painted at a fixed size.
class BannerIcon final : public QWidget
{
public:
    BannerIcon(QString name, int size, bool muted, QWidget *parent = nullptr)
        : QWidget(parent)
        , m_name(std::move(name))
        , m_muted(muted)
    {
        setFixedSize(size, size);
        // Lets a click on the icon fall through to the card, whose release event opens the
        // announcement.
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // Looked up at each paint, so no stored colour can go stale when the theme changes.
        const ui::AppPalette palette = ui::AppPalette::of(this);
        ui::paintMaterialIcon(painter, QRectF(rect()), m_name, m_muted ? palette.mutedText : palette.accent);
    }

private:
    QString m_name;
    bool m_muted;
};

// The close icon button with its "Dismiss" tooltip.
class DismissButton final : public ui::TapControl
{
public:
    explicit DismissButton(QWidget *parent = nullptr)
        : TapControl(parent)
    {
        setObjectName(QStringLiteral("dismissButton"));
        setToolTip(QStringLiteral("Dismiss"));
        setAccessibleName(QStringLiteral("Dismiss"));
        setFixedSize(style::kDismissBox, style::kDismissBox);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const ui::AppPalette palette = ui::AppPalette::of(this);
        // Without a layer from stateLayer nothing is drawn behind the icon.
        if (const auto layer = stateLayer(palette.text, 0.08, 0.16)) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(*layer);
            painter.drawEllipse(QRectF(rect()));
        }
        // Centres the icon in the larger click box: a box of 32 with an icon of 18 would give an
        // inset of 7 on each side.
        const double inset = (width() - style::kDismissIcon) / 2.0;
        ui::paintMaterialIcon(painter, QRectF(rect()).adjusted(inset, inset, -inset, -inset), QStringLiteral("close"),
                              palette.mutedText);
    }
};

// One line of plain text cut with an ellipsis at the width it gets.
class OneLineTitle final : public QWidget
{
public:
    explicit OneLineTitle(QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setFont(ui::appFont(style::kBannerTitleFont, style::kBannerTitleWeight));
        // Ignored, together with the hint width of 0, lets the layout alone decide the width; a
        // long title is cut and cannot widen the banner.
        setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
        setAttribute(Qt::WA_TransparentForMouseEvents);
    }

    const QString &text() const { return m_text; }
    void setText(const QString &text)
    {
        // refresh passes the title on each change of the feed, so an unchanged one is dropped here
        // without a repaint.
        if (text == m_text)
            return;
        m_text = text;
        setToolTip(text);
        update();
    }
    QSize sizeHint() const override { return {0, fontMetrics().height()}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setPen(ui::AppPalette::of(this).text);
        // Cut while painting and not in setText, so that a resize cuts the full text again for the
        // new width.
        painter.drawText(rect(), Qt::AlignLeft | Qt::AlignVCenter,
                         fontMetrics().elidedText(m_text, Qt::ElideRight, width()));
    }

private:
    QString m_text;
};

}  // namespace

// Any count but 1 takes the plural form, 0 included; refresh hides the banner before it would ask
// for 0.
QString whatsNewHeader(int unreadCount)
{
    if (unreadCount == 1)
        return QStringLiteral("What's new");
    return QStringLiteral("What's new  ·  %1 updates").arg(unreadCount);
}

WhatsNewBanner::WhatsNewBanner(AnnouncementFeed &feed, QWidget *parent)
    : QWidget(parent)
    , m_feed(&feed)
    , m_header(new QLabel)
    , m_title(new OneLineTitle)
    , m_view(new ui::AppButton(QStringLiteral("View")))
    , m_dismiss(new DismissButton)
{
    setObjectName(QStringLiteral("whatsNewBanner"));
    auto *card = new QWidget;
    card->setObjectName(QStringLiteral("whatsNewCard"));
    card->setCursor(Qt::PointingHandCursor);
    auto *row = new QHBoxLayout(card);
    row->setContentsMargins(style::kBannerPaddingH, style::kBannerPaddingV, style::kBannerPaddingH / 2,
                            style::kBannerPaddingV);
    row->setSpacing(style::kBannerGap);
    row->addWidget(new BannerIcon(QStringLiteral("campaign"), style::kBannerIcon, false));

    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    m_header->setTextFormat(Qt::PlainText);
    m_header->setFont(ui::appFont(style::kBannerHeaderFont, style::kBannerHeaderWeight));
    m_header->setForegroundRole(QPalette::Mid);  // mutedText
    m_header->setAttribute(Qt::WA_TransparentForMouseEvents);
    texts->addWidget(m_header);
    texts->addWidget(m_title);
    // The stretch gives spare width to the texts, while the icon and the buttons have none.
    row->addLayout(texts, 1);

    row->addWidget(m_view);
    row->addWidget(m_dismiss);
    // A button consumes the left click made on it, so the click does not travel on to the card and
    // open an announcement a second time.
    connect(m_view, &QAbstractButton::clicked, this, &WhatsNewBanner::openFirstUnread);
    connect(m_dismiss, &QAbstractButton::clicked, this, &WhatsNewBanner::dismiss);

    // m_panel has no value before this line, and eventFilter reads it for whatever object it
    // watches. The filter may be installed only after this assignment.
    m_panel = new ui::GlassPanel(card, style::kBannerRadius);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(style::kBannerMarginH, style::kBannerMarginTop, style::kBannerMarginH, 0);
    layout->addWidget(m_panel);
    // Installed last: the card's own children send it events while it is built.
    card->installEventFilter(this);
    connect(&feed, &AnnouncementFeed::changed, this, &WhatsNewBanner::refresh);
    // The feed may already hold unread items, and its signal reports only later changes, so the
    // first state has to be read by hand.
    refresh();
}

QWidget *WhatsNewBanner::card() const
{
    return m_panel->child();
}

QString WhatsNewBanner::headerText() const
{
    return m_header->text();
}

QString WhatsNewBanner::titleText() const
{
    // The member is a plain QWidget because OneLineTitle is local to this source. The cast holds
    // as long as the constructor creates m_title as a OneLineTitle.
    return static_cast<const OneLineTitle *>(m_title)->text();
}

void WhatsNewBanner::refresh()
{
    // m_feed becomes null when the feed is destroyed; that counts as nothing unread.
    const QList<Announcement> unread = m_feed ? m_feed->unread() : QList<Announcement>();
    // The labels keep their last texts while hidden, so headerText and titleText do not show
    // whether the banner is visible.
    if (unread.isEmpty()) {
        hide();
        return;
    }
    // A banner not placed yet shows with its parent; shown now it would open as a window of its own.
    if (parentWidget())
        show();
    m_header->setText(whatsNewHeader(int(unread.size())));
    static_cast<OneLineTitle *>(m_title)->setText(unread.front().title);
}

// Reads the list again at the click, so it opens what is first at that moment. With A and B
// unread, opening A marks it seen, and the resulting refresh moves the banner on to B with the
// header for one item.
void WhatsNewBanner::openFirstUnread()
{
    if (!m_feed)
        return;
    const QList<Announcement> unread = m_feed->unread();
    if (!unread.isEmpty())
        openAnnouncement(this, *m_feed, unread.front());
}

void WhatsNewBanner::dismiss()
{
    if (!m_feed)
        return;
    // The ids are collected first and passed in one call, which gives one notification and one
    // write however many there are.
    QStringList ids;
    for (const Announcement &announcement : m_feed->unread())
        ids.append(announcement.id);
    util::startDetached(m_feed->markSeen(ids), QStringLiteral("Dismissing announcements"));
}

// Acts on release, so a press that is dragged off the card and let go outside opens nothing.
// Releases on the card itself end here whatever the button; other events take the normal path.
bool WhatsNewBanner::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_panel->child() && event->type() == QEvent::MouseButtonRelease) {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton && card()->rect().contains(mouse->position().toPoint()))
            openFirstUnread();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

}  // namespace velmarine::accounts
