/*
 * Shows one announcement in a dialog and opens its link. openAnnouncement first marks the id seen
 * in the feed, then creates the dialog, fills it with the date and body, and adds the buttons. The
 * body is laid out by a text document inside a custom widget, which reports its height for a given
 * width so that wrapped text gets enough room. A click on the link button goes through
 * openAnnouncementLink, which tests the address once more before handing it on.
 */
#include "app/accounts/announcement_dialog.h"

#include <QAbstractTextDocumentLayout>
#include <QLabel>
#include <QPainter>
#include <QTextBlock>
#include <QTextDocument>
#include <QUrl>
#include <QVBoxLayout>

#include "app/accounts/announcement.h"
#include "app/accounts/announcement_feed.h"
#include "app/accounts/announcement_style.h"
#include "app/core/external_links.h"
#include "app/ui/controls/app_button.h"
#include "app/ui/overlay/app_dialog.h"
#include "app/ui/theme/app_fonts.h"
#include "app/ui/theme/app_palette.h"
#include "platform/util/detached_task.h"

namespace velmarine::accounts {

namespace style = announcement_style;

namespace {

// Plain text with a line height of its own, which QLabel cannot give.
class SpacedText final : public QWidget
{
public:
    explicit SpacedText(const QString &text, QWidget *parent = nullptr)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("announcementBody"));
        // A text document has a margin by default, which would indent the body against the date
        // above it.
        m_document.setDocumentMargin(0);
        m_document.setDefaultFont(ui::appFont(style::kBodyFont));
        // setPlainText: the service's text is never read as markup.
        m_document.setPlainText(text);
        // The text is painted by hand, so assistive tools can learn it only from this name.
        setAccessibleName(text);
        // Line height is a property of the text blocks. It is merged after the text is set, over
        // the whole document, so that each paragraph gets it.
        QTextCursor cursor(&m_document);
        cursor.select(QTextCursor::Document);
        QTextBlockFormat spacing;
        // Proportional height is given in percent: a factor of 1.5 would be passed as 150.
        spacing.setLineHeight(style::kBodyLineHeight * 100, QTextBlockFormat::ProportionalHeight);
        cursor.mergeBlockFormat(spacing);
        QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
    }

    bool hasHeightForWidth() const override { return true; }
    // Lays the document out at the asked width, which changes m_document although the method is
    // const; hence the mutable member. The height is rounded up, so 50.2 gives 51 and the last
    // line is not cut.
    int heightForWidth(int width) const override
    {
        m_document.setTextWidth(width);
        return int(std::ceil(m_document.size().height()));
    }
    QSize sizeHint() const override { return {style::kDialogContentWidth, heightForWidth(style::kDialogContentWidth)}; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The layout may have last asked for the height at another width, so the real one is set
        // again before drawing.
        m_document.setTextWidth(width());
        QAbstractTextDocumentLayout::PaintContext context;
        context.palette.setColor(QPalette::Text, ui::AppPalette::of(this).text);
        m_document.documentLayout()->draw(&painter, context);
    }

private:
    mutable QTextDocument m_document;
};

// The widget is returned without a parent, for openAnnouncement to pass to the dialog. Without a
// date and a body it is empty.
QWidget *dialogContent(const Announcement &announcement)
{
    auto *content = new QWidget;
    auto *layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    if (announcement.createdAt) {
        auto *date = new QLabel(announcementDateText(announcement.createdAt));
        date->setObjectName(QStringLiteral("announcementDate"));
        date->setTextFormat(Qt::PlainText);
        date->setFont(ui::appFont(style::kDateFont, 600));
        date->setForegroundRole(QPalette::Mid);
        layout->addWidget(date);
    }
    if (!announcement.body.isEmpty())
        layout->addWidget(new SpacedText(announcement.body));
    return content;
}

}  // namespace

bool openAnnouncementLink(const QString &link)
{
    const QUrl url(link);
    if (!url.isValid() || url.scheme() != QStringLiteral("https"))
        return false;
    return core::openExternalUrl(link);
}

ui::AppDialog *openAnnouncement(const QWidget *context, AnnouncementFeed &feed, const Announcement &announcement)
{
    // Comes before the dialog is created, so the announcement counts as seen even when no dialog
    // can be made and null is returned.
    util::startDetached(feed.markSeen({announcement.id}), QStringLiteral("Marking an announcement seen"));
    auto *dialog = ui::AppDialog::create(context);
    if (!dialog)
        return nullptr;
    dialog->setObjectName(QStringLiteral("announcementDialog"));
    dialog->setFill(ui::AppPalette::of(context).isDark ? style::kSurfaceDark : style::kSurfaceLight);
    dialog->setTitle(announcement.title);
    dialog->setContent(dialogContent(announcement));
    dialog->addCloseAction(QStringLiteral("Close"));
    if (announcement.hasSecureLink()) {
        // The click comes after this function has returned, when the announcement reference may be
        // gone, so the handler keeps its own copy of the link.
        const QString link = announcement.linkUrl;
        ui::AppButton *open = dialog->addAction(
            announcement.linkButtonLabel(), [link] { openAnnouncementLink(link); }, ui::AppButton::Kind::Filled);
        open->setIconName(announcementLinkIconName(announcement));
    }
    dialog->open();
    return dialog;
}

}  // namespace velmarine::accounts
