#pragma once

#include <QString>
#include <QStringList>

#include <map>

#include "tests/platform/cloud/stub_http_server.h"

namespace velmarine::testing {

// A loopback stand-in for the authentication service, the token service and
// the document store, for what the emulator cannot do: refusals it never
// gives (too many attempts, a login too old), silence, dropped connections.
// One account; every call answers for it unless `answers` holds an answer
// for that call ("signInWithPassword", "token", "commit", "documentDelete", ...).
class StubIdentityService
{
public:
    StubIdentityService();

    QString baseUrl() const { return m_server.baseUrl(); }
    StubHttpServer &server() { return m_server; }
    // The calls made, by name, in order.
    QStringList calls() const;
    QList<StubRequest> requestsOf(const QString &call) const;

    QString uid = QStringLiteral("U1");
    QString email = QStringLiteral("ana@example.com");
    QString displayName;
    QStringList providers{QStringLiteral("password")};
    std::map<QString, StubResponse> answers;

private:
    static QString callOf(const StubRequest &request);
    StubResponse answer(const StubRequest &request);

    int m_tokens = 0;
    StubHttpServer m_server;
};

}  // namespace velmarine::testing
