#pragma once

#include <QString>

#include <map>
#include <memory>
#include <optional>

#include "app/accounts/auth_service.h"
#include "platform/cloud/secret_store.h"
#include "tests/platform/cloud/fake_browser.h"
#include "tests/platform/cloud/stub_http_server.h"

namespace velmarine::testing {

// A keyring in memory; "unavailable" behaves like a desktop without one.
class FakeSecretStore final : public cloud::SecretStore
{
public:
    QCoro::Task<std::optional<QByteArray>> read(QString key) override;
    QCoro::Task<bool> write(QString key, QByteArray secret) override;
    QCoro::Task<bool> remove(QString key) override;

    std::map<QString, QByteArray> secrets;
    bool available = true;
};

// The default cloud app of the tests, with the authentication service and the
// document store at the given addresses.
std::shared_ptr<const cloud::CloudApp> testCloudApp(const QString &authUrl, const QString &firestoreUrl);

// An authentication service over the real HTTP client, with a fake keyring and
// browser (otherBrowser, when given, stands in for the browser instead), and
// Sign in with Apple through the relay at appleRelay (none: not configured).
std::unique_ptr<accounts::AuthService> makeAuthService(std::shared_ptr<const cloud::CloudApp> app,
                                                       std::shared_ptr<FakeSecretStore> secrets,
                                                       std::shared_ptr<FakeBrowser> browser = {},
                                                       QString googleTokenEndpoint = {},
                                                       std::shared_ptr<util::MonotonicClock> clock = {},
                                                       QUrl appleRelay = {},
                                                       std::shared_ptr<cloud::BrowserOpener> otherBrowser = {});

// Collects what an authentication stream delivers.
class StreamRecorder final : public QObject
{
public:
    explicit StreamRecorder(core::AuthStateSource &source);
    QList<std::optional<core::AuthUser>> values;
    // The uid of each value ("" for none).
    QStringList uids() const;
};

// What a deletion shows the person: "" once deleted, "recent login required"
// when the service wants a fresh sign-in, else the failure's text.
QString deletionText(QCoro::Task<core::AccountDeletion> deletion);

// The payload of an unsigned or signed JWT, for checking who a token names.
QJsonObject jwtPayload(const QString &token);

}  // namespace velmarine::testing
