/*
 * Writes and deletes single documents through the REST interface of the document store. Both calls
 * build the document's resource name, which also checks its parts, and then share send for the
 * authorization header, the deadline and the handling of failures. Since they are coroutines, a
 * refused name or a failed request reaches the caller when the task is awaited.
 */
#include "platform/cloud/firestore_client.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "platform/cloud/cloud_registry.h"

namespace velmarine::cloud {

namespace {

const QString kDocumentStoreError = QStringLiteral("document-store");

// A slash would add a level to the path, and "." or ".." could be resolved away as a relative
// step, so the request would name another document or collection.
void checkSegment(const QString &segment)
{
    if (segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String("..")
        || segment.contains(QLatin1Char('/')))
        throw CloudError(kDocumentStoreError, QStringLiteral("a document path segment is empty or not a plain name"));
}

}  // namespace

FirestoreClient::FirestoreClient(CloudOptions options, QString databaseId, std::shared_ptr<net::HttpClient> http)
    : m_options(std::move(options))
    , m_databaseId(std::move(databaseId))
    , m_http(std::move(http))
{
}

QString FirestoreClient::serviceBase() const
{
    return m_options.firestoreUrl.isEmpty() ? QStringLiteral("https://firestore.googleapis.com")
                                            : m_options.firestoreUrl;
}

QString FirestoreClient::documentName(const QString &collection, const QString &documentId) const
{
    checkSegment(m_databaseId);
    checkSegment(collection);
    checkSegment(documentId);
    // The four values are filled in by one arg call, so a "%1" inside an id is left as it is
    // instead of being replaced by a later step. Collection "notes" and id "n1" end in
    // "/documents/notes/n1".
    return QStringLiteral("projects/%1/databases/%2/documents/%3/%4")
        .arg(m_options.projectId, m_databaseId, collection, documentId);
}

QCoro::Task<> FirestoreClient::setDocument(QString collection, QString documentId, StringFields fields,
                                           QString serverTimeField, QString idToken, std::chrono::milliseconds deadline)
{
    // A name that occurs twice in fields keeps its last value, because insert replaces an existing
    // key.
    QJsonObject values;
    for (const auto &[name, value] : fields)
        values.insert(name, QJsonObject{{QStringLiteral("stringValue"), value}});
    // No update mask: the write replaces the whole document. A plain PATCH
    // cannot carry the server-time transform, a commit can.
    const QJsonObject write{
        {QStringLiteral("update"),
         QJsonObject{{QStringLiteral("name"), documentName(collection, documentId)},
                     {QStringLiteral("fields"), values}}},
        {QStringLiteral("updateTransforms"),
         QJsonArray{QJsonObject{{QStringLiteral("fieldPath"), serverTimeField},
                                {QStringLiteral("setToServerValue"), QStringLiteral("REQUEST_TIME")}}}},
    };
    // A commit takes a list of writes; this one holds a single write, so the fields and the server
    // time are stored together or not at all.
    const QByteArray body =
        QJsonDocument(QJsonObject{{QStringLiteral("writes"), QJsonArray{write}}}).toJson(QJsonDocument::Compact);
    // documentName has run by now, so the database id placed in this address has passed the
    // segment check.
    const QUrl url(
        serviceBase()
        + QStringLiteral("/v1/projects/%1/databases/%2/documents:commit").arg(m_options.projectId, m_databaseId));
    co_await send("POST", url, body, idToken, deadline);
}

QCoro::Task<> FirestoreClient::deleteDocument(QString collection, QString documentId, QString idToken,
                                              std::chrono::milliseconds deadline)
{
    QUrl url(serviceBase() + QStringLiteral("/v1/"));
    // Set as a path and not parsed as part of an address, so a "?" or "#" in the document id is
    // escaped instead of starting a query or fragment. url.path() keeps any path of the configured
    // base in front.
    url.setPath(url.path() + documentName(collection, documentId));
    co_await send("DELETE", url, {}, idToken, deadline);
}

QCoro::Task<> FirestoreClient::send(QByteArray method, QUrl url, QByteArray body, QString idToken,
                                    std::chrono::milliseconds deadline)
{
    net::HttpRequest request;
    request.method = std::move(method);
    request.url = std::move(url);
    // The delete call passes no body and therefore goes out without a content type.
    if (!body.isEmpty())
        request.contentType = "application/json";
    request.body = std::move(body);
    request.deadline = deadline;
    request.headers = {{"Authorization", "Bearer " + idToken.toUtf8()}};
    // m_http is the last member used, and it is read before the wait; the code after it works on
    // the response alone.
    const net::HttpResponse response = co_await m_http->send(std::move(request));
    if (!response.replied())
        throw CloudError(kDocumentStoreError,
                         response.outcome == net::HttpResponse::Outcome::timedOut ? QStringLiteral("no answer in time")
                                                                                  : QStringLiteral("no answer"));
    // The message carries the status but nothing of the answer's body.
    if (response.status != 200)
        throw CloudError(kDocumentStoreError, QStringLiteral("HTTP %1").arg(response.status));
}

}  // namespace velmarine::cloud
