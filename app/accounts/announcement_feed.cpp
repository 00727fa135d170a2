/*
 * Fetches announcements over HTTP, keeps the last good list in memory and tracks which ids were
 * seen. A fetch first merges the stored seen ids into memory, then awaits the reply, and replaces
 * the list once the whole reply has parsed. markSeen adds ids in memory, notifies, and then writes
 * the complete list to the preference store. Because that write replaces the stored list, the
 * stored ids should have been merged by a fetch before the first markSeen.
 */
#include "app/accounts/announcement_feed.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

#include "app/accounts/accounts_log.h"
#include "platform/net/endpoint_url.h"
#include "platform/net/http_client.h"
#include "platform/prefs/preference_store.h"

namespace velmarine::accounts {

namespace {

// noquote keeps Qt from putting the message in quotation marks and escaping it.
void logUnavailable(const QString &error)
{
    qCWarning(lcAccounts).noquote() << QStringLiteral("Announcements unavailable: ") + error;
}

}  // namespace

AnnouncementFeed::AnnouncementFeed(std::shared_ptr<net::HttpClient> http, QUrl edgeBaseUrl, QString preferenceFilePath,
                                   QObject *parent)
    : QObject(parent)
    , m_http(std::move(http))
    , m_endpoint(net::endpointUrl(edgeBaseUrl, "/api/announcements"))
    , m_preferenceFilePath(std::move(preferenceFilePath))
{
}

QList<Announcement> AnnouncementFeed::unread() const
{
    QList<Announcement> out;
    for (const Announcement &a : m_items)
        if (!m_seen.contains(a.id))
            out.append(a);
    return out;
}

// Merges the stored and the remembered ids without duplicates: stored a, b, a and remembered b, c
// give a, b, c.
void AnnouncementFeed::takeStoredSeenIds()
{
    QStringList stored;
    try {
        const auto read = prefs::PreferenceStore::open(m_preferenceFilePath)->getStringList(kSeenKey);
        if (read.ok())
            stored = read.value;
    } catch (const prefs::PreferenceError &) {
        // No store: the ids of this run are all there is.
    }
    // The stored list first, in its order; ids seen in this run whose write
    // failed stay seen after it.
    QStringList order;
    // Serves as the duplicate test and then becomes m_seen, so the set and the ordered list hold
    // the same ids.
    QSet<QString> seen;
    for (const QString &id : std::as_const(stored))
        if (!seen.contains(id)) {
            seen.insert(id);
            order.append(id);
        }
    for (const QString &id : std::as_const(m_seenOrder))
        if (!seen.contains(id)) {
            seen.insert(id);
            order.append(id);
        }
    m_seenOrder = std::move(order);
    m_seen = std::move(seen);
}

QCoro::Task<> AnnouncementFeed::fetch()
{
    takeStoredSeenIds();
    // The feed can be destroyed while the request is pending. The guard is tested right after the
    // await, before a member is touched.
    QPointer<AnnouncementFeed> self(this);
    // A local share keeps the client alive for the request even if the feed, and its own share, go
    // away.
    const auto http = m_http;
    net::HttpRequest request;
    request.url = m_endpoint;
    request.deadline = kFetchDeadline;
    const net::HttpResponse response = co_await http->send(std::move(request));
    if (!self)
        co_return;
    if (!response.replied()) {
        logUnavailable(response.error);
        co_return;
    }
    if (response.status != 200)
        co_return;
    try {
        parseAndReplaceItems(response.body);
    } catch (const AnnouncementFormatError &e) {
        logUnavailable(QString::fromStdString(e.what()));
    }
}

// Builds the new list aside and swaps it in at the end, so an exception from a later element
// leaves the old items in place and sends no signal.
void AnnouncementFeed::parseAndReplaceItems(const QByteArray &body)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(body, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        throw AnnouncementFormatError("the answer is not JSON: " + parseError.errorString().toStdString());
    if (!document.isObject())
        throw AnnouncementFormatError("the answer is not a JSON object");
    // A missing or null "items" counts as an empty list and clears what was loaded; another type
    // is refused.
    const QJsonValue items = document.object().value(QStringLiteral("items"));
    QJsonArray elements;
    if (items.isArray())
        elements = items.toArray();
    else if (!items.isUndefined() && !items.isNull())
        throw AnnouncementFormatError("\"items\" is not a list");

    QList<Announcement> kept;
    for (const QJsonValue &element : std::as_const(elements)) {
        if (!element.isObject())
            throw AnnouncementFormatError("an item is not an object");
        // A wrongly typed member refuses the whole reply, but an item with an empty id or title is
        // just skipped. The id is the key for the seen state.
        Announcement announcement = Announcement::fromJson(element.toObject());
        if (!announcement.id.isEmpty() && !announcement.title.isEmpty())
            kept.append(std::move(announcement));
    }
    m_items = std::move(kept);
    emit changed();
}

// The ids are taken by value because the coroutine may outlive the caller's list.
QCoro::Task<> AnnouncementFeed::markSeen(QStringList ids)
{
    bool grew = false;
    // Each id enters the set at once, so one given twice in the same call is added once.
    for (const QString &id : std::as_const(ids))
        if (!m_seen.contains(id)) {
            m_seen.insert(id);
            m_seenOrder.append(id);
            grew = true;
        }
    if (!grew)
        co_return;
    // Sent before the write, so views update without waiting for the store.
    emit changed();
    // A snapshot for the write: a later markSeen may extend m_seenOrder while this one waits.
    // After the await no member is used, so the feed may be gone by then.
    const QStringList order = m_seenOrder;
    try {
        const auto store = prefs::PreferenceStore::open(m_preferenceFilePath);
        co_await store->setStringList(kSeenKey, order);
    } catch (const prefs::PreferenceError &) {
        // Ignored: the ids stay seen in memory for the rest of the run.
    }
}

}  // namespace velmarine::accounts
