#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <QCoroTask>

#include <chrono>
#include <memory>

#include "platform/cloud/cloud_options.h"
#include "platform/net/http_client.h"
#include "platform/platform_export.h"

namespace velmarine::cloud {

// One named database of the document store, over its REST interface. Calls
// carry the signed-in user's ID token; failures throw CloudError with the code
// "document-store" (never holding the token). Touches this object only before
// a call first waits.
class VELMARINE_PLATFORM_EXPORT FirestoreClient
{
public:
    using StringFields = QList<QPair<QString, QString>>;

    FirestoreClient(CloudOptions options, QString databaseId, std::shared_ptr<net::HttpClient> http);

    const QString &databaseId() const { return m_databaseId; }

    // Replaces collection/documentId with the string fields plus serverTimeField
    // set to the store's time of the write.
    QCoro::Task<> setDocument(QString collection, QString documentId, StringFields fields, QString serverTimeField,
                              QString idToken, std::chrono::milliseconds deadline);
    QCoro::Task<> deleteDocument(QString collection, QString documentId, QString idToken,
                                 std::chrono::milliseconds deadline);

    // "projects/<project>/databases/<database>/documents/<collection>/<id>".
    // Throws CloudError when a segment is empty or could step out of its place.
    QString documentName(const QString &collection, const QString &documentId) const;

private:
    QString serviceBase() const;
    QCoro::Task<> send(QByteArray method, QUrl url, QByteArray body, QString idToken,
                       std::chrono::milliseconds deadline);

    CloudOptions m_options;
    QString m_databaseId;
    std::shared_ptr<net::HttpClient> m_http;
};

}  // namespace velmarine::cloud
