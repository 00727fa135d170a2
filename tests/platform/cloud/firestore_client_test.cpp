// The user document's two calls to the document store, against a loopback stub.
#include <QJsonArray>

#include <gtest/gtest.h>

#include "platform/cloud/cloud_registry.h"
#include "platform/cloud/firestore_client.h"
#include "platform/net/network_http_client.h"
#include "tests/platform/cloud/stub_http_server.h"
#include "tests/support/blocking_wait.h"

using namespace velmarine;
namespace vt = velmarine::testing;
using namespace std::chrono_literals;
using vt::StubHttpServer;
using vt::StubResponse;

namespace {

// Points the client at the stub in place of the real service. The project comes from the options
// while the database name is a separate argument; both turn up in the paths the tests expect.
cloud::FirestoreClient clientFor(const StubHttpServer &server)
{
    cloud::CloudOptions options;
    options.apiKey = QStringLiteral("key");
    options.projectId = QStringLiteral("demo-velmarine");
    options.firestoreUrl = server.baseUrl();
    return cloud::FirestoreClient(options, QStringLiteral("velmarine-db"), net::NetworkHttpClient::create());
}

}  // namespace

// The write goes out as a commit, in which the document is named inside the body and not in the
// request path. The ordinary fields travel under "update", the time field under
// "updateTransforms".
TEST(FirestoreClient, ReplacesADocumentWithItsFieldsAndTheServerTime)
{
    StubHttpServer server;
    cloud::FirestoreClient client = clientFor(server);
    vt::blockingWait(client.setDocument(
        QStringLiteral("users"), QStringLiteral("U1"),
        {{QStringLiteral("uid"), QStringLiteral("U1")}, {QStringLiteral("name"), QStringLiteral("Ana")}},
        QStringLiteral("updatedAt"), QStringLiteral("id-token"), 6s));

    // The indexing below needs exactly one request; a retry or an extra lookup would fail here.
    ASSERT_EQ(server.requests().size(), 1);
    const vt::StubRequest &request = server.requests()[0];
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.path, QStringLiteral("/v1/projects/demo-velmarine/databases/velmarine-db/documents:commit"));
    EXPECT_EQ(request.header("authorization"), "Bearer id-token");
    const QJsonArray writes = request.json().value("writes").toArray();
    ASSERT_EQ(writes.size(), 1);
    const QJsonObject write = writes[0].toObject();
    // Without an update mask or a precondition the write replaces the document.
    EXPECT_EQ(write.keys(), (QStringList{"update", "updateTransforms"}));
    const QJsonObject update = write.value("update").toObject();
    // This is the resource name, so it starts at "projects/" without the "/v1/" of the request
    // path.
    EXPECT_EQ(update.value("name").toString(),
              QStringLiteral("projects/demo-velmarine/databases/velmarine-db/documents/users/U1"));
    const QJsonObject fields = update.value("fields").toObject();
    // Each value is wrapped in an object keyed by its type: uid is sent as {"stringValue": "U1"}.
    EXPECT_EQ(fields.value("uid").toObject().value("stringValue").toString(), QStringLiteral("U1"));
    EXPECT_EQ(fields.value("name").toObject().value("stringValue").toString(), QStringLiteral("Ana"));
    // The time must come from the server alone, so the field may not also be sent as a value taken
    // from the client's clock.
    EXPECT_FALSE(fields.contains("updatedAt"));
    const QJsonArray transforms = write.value("updateTransforms").toArray();
    ASSERT_EQ(transforms.size(), 1);
    // Compares the whole object, so an additional key in the transform fails as well.
    EXPECT_EQ(transforms[0].toObject(),
              (QJsonObject{{"fieldPath", "updatedAt"}, {"setToServerValue", "REQUEST_TIME"}}));
}

// Unlike the commit above, a delete carries the document's name in the request path, after "/v1/".
TEST(FirestoreClient, DeletesByTheDocumentsAddress)
{
    StubHttpServer server;
    cloud::FirestoreClient client = clientFor(server);
    vt::blockingWait(client.deleteDocument(QStringLiteral("users"), QStringLiteral("U1"), QStringLiteral("t"), 6s));
    ASSERT_EQ(server.requests().size(), 1);
    EXPECT_EQ(server.requests()[0].method, "DELETE");
    EXPECT_EQ(server.requests()[0].path,
              QStringLiteral("/v1/projects/demo-velmarine/databases/velmarine-db/documents/users/U1"));
    EXPECT_EQ(server.requests()[0].header("authorization"), "Bearer t");
}

// A refusal, a server fault, a dropped connection and a missed deadline all reach the caller as a
// CloudError with the one code document-store, so the code does not tell them apart.
TEST(FirestoreClient, FailsOnRefusalsSilenceAndDrops)
{
    // The delay of 2 s lies well beyond the 300 ms the client is given below.
    StubResponse slow;
    slow.delay = 2s;
    const std::pair<const char *, StubResponse> cases[] = {
        {"forbidden", StubResponse::json({}, 403)},
        {"server error", StubResponse::json({}, 500)},
        {"dropped", StubResponse::dropped()},
        {"past the deadline", slow},
    };
    for (const auto &[name, response] : cases) {
        StubHttpServer server([&response](const vt::StubRequest &) { return response; });
        cloud::FirestoreClient client = clientFor(server);
        try {
            vt::blockingWait(
                client.deleteDocument(QStringLiteral("users"), QStringLiteral("U1"), QStringLiteral("t"), 300ms));
            // Reached only if the wait returned normally. An exception of another type is not
            // caught and fails the test by itself.
            ADD_FAILURE() << name << ": no failure";
        } catch (const cloud::CloudError &error) {
            EXPECT_EQ(error.code(), QStringLiteral("document-store")) << name;
        }
    }
}

// An id becomes one segment of the request path. An empty id would leave the collection's own
// address, "a/b" would add a level, and "users/.." would resolve to the parent of the collection.
TEST(FirestoreClient, RefusesPathSegmentsThatWouldLeaveTheirPlace)
{
    StubHttpServer server;
    cloud::FirestoreClient client = clientFor(server);
    for (const QString id : {QString(), QStringLiteral("a/b"), QStringLiteral(".."), QStringLiteral(".")}) {
        EXPECT_THROW(vt::blockingWait(client.deleteDocument(QStringLiteral("users"), id, QStringLiteral("t"), 1s)),
                     cloud::CloudError)
            << id.toStdString();
    }
    // The refusal has to come before anything is sent: throwing after the request had gone out
    // would be too late for a delete.
    EXPECT_TRUE(server.requests().isEmpty());
}
