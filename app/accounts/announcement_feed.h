#pragma once

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <memory>

#include "app/accounts/announcement.h"

namespace velmarine::net {
class HttpClient;
}

namespace velmarine::accounts {

// The announcements of the edge service and which of them the user has seen.
// Items change only when a fetch succeeds; the seen ids only grow and are kept
// in the preference store in the order they were first seen.
class AnnouncementFeed final : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kFetchDeadline{8000};
    // string list: the seen ids, first seen first; never shrinks
    static inline const QString kSeenKey = QStringLiteral("seen_announcements");

    // edgeBaseUrl: the edge service; preferenceFilePath: the store the seen ids live in.
    AnnouncementFeed(std::shared_ptr<net::HttpClient> http, QUrl edgeBaseUrl, QString preferenceFilePath,
                     QObject *parent = nullptr);

    // The announcements of the last successful fetch, in the service's order.
    const QList<Announcement> &items() const { return m_items; }
    // Seen ids in the order they were first seen.
    const QStringList &seenIds() const { return m_seenOrder; }
    bool isSeen(const QString &id) const { return m_seen.contains(id); }
    // The items not seen yet, in order.
    QList<Announcement> unread() const;

    // Takes in the seen ids of the store, then asks the service. A reply with
    // any status but 200 changes nothing and says nothing; any other failure
    // changes nothing and writes one diagnostic line. Notifies on success.
    // Never fails. Two fetches may overlap: each replaces the items when it ends.
    QCoro::Task<> fetch();
    // Adds the ids to the seen ones. When that added any: notifies, then writes
    // the list (a failed write is ignored: the ids stay seen for this run).
    // Completes when the write has ended.
    QCoro::Task<> markSeen(QStringList ids);

signals:
    void changed();

private:
    void takeStoredSeenIds();
    void parseAndReplaceItems(const QByteArray &body);

    const std::shared_ptr<net::HttpClient> m_http;
    const QUrl m_endpoint;
    const QString m_preferenceFilePath;
    QList<Announcement> m_items;
    QStringList m_seenOrder;
    QSet<QString> m_seen;
};

}  // namespace velmarine::accounts
