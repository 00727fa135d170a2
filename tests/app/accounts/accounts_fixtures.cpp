#include "tests/app/accounts/accounts_fixtures.h"

#include <QJsonDocument>

#include "platform/net/network_http_client.h"
#include "tests/support/blocking_wait.h"

namespace velmarine::testing {

QCoro::Task<std::optional<QByteArray>> FakeSecretStore::read(QString key)
{
    const auto found = secrets.find(key);
    // An unavailable store and a missing key give the same answer. The lookup uses find, so asking
    // for an unknown key adds no entry.
    if (!available || found == secrets.end())
        co_return std::nullopt;
    co_return QByteArray(found->second);  // a copy: QCoro moves from lvalues
}

QCoro::Task<bool> FakeSecretStore::write(QString key, QByteArray secret)
{
    if (!available)
        co_return false;
    secrets[key] = secret;
    co_return true;
}

QCoro::Task<bool> FakeSecretStore::remove(QString key)
{
    if (!available)
        co_return false;
    // Removing a key that is not there still counts as success; false means the store is
    // unavailable.
    secrets.erase(key);
    co_return true;
}

std::shared_ptr<const cloud::CloudApp> testCloudApp(const QString &authUrl, const QString &firestoreUrl)
{
    cloud::CloudOptions options;
    options.apiKey = QStringLiteral("test-api-key");
    options.appId = QStringLiteral("1:1:web:1");
    options.projectId = QStringLiteral("demo-velmarine");
    options.storageBucket = QStringLiteral("demo-velmarine.appspot.com");
    options.authUrl = authUrl;
    options.firestoreUrl = firestoreUrl;
    return std::make_shared<const cloud::CloudApp>(cloud::kDefaultCloudAppName, options);
}

std::unique_ptr<accounts::AuthService> makeAuthService(std::shared_ptr<const cloud::CloudApp> app,
                                                       std::shared_ptr<FakeSecretStore> secrets,
                                                       std::shared_ptr<FakeBrowser> browser,
                                                       QString googleTokenEndpoint,
                                                       std::shared_ptr<util::MonotonicClock> clock, QUrl appleRelay,
                                                       std::shared_ptr<cloud::BrowserOpener> otherBrowser)
{
    accounts::AuthService::Services services;
    services.http = net::NetworkHttpClient::create();
    services.secrets = std::move(secrets);
    // otherBrowser wins over browser. With neither, a fake with an empty script fills the place,
    // so the service does not get a null browser.
    if (otherBrowser)
        services.browser = std::move(otherBrowser);
    else
        services.browser = browser ? std::move(browser) : std::make_shared<FakeBrowser>(FakeBrowser::Script{}, false);
    services.google.clientId = QStringLiteral("test-client");
    services.google.authorizationEndpoint = QUrl(QStringLiteral("https://accounts.example/auth"));
    services.google.tokenEndpoint = QUrl(googleTokenEndpoint);
    services.google.browserLimit = std::chrono::seconds(5);
    // Without a relay address the client id keeps its default too, which leaves Apple sign-in
    // unconfigured.
    if (!appleRelay.isEmpty())
        services.apple.clientId = QStringLiteral("org.example.velmarine.test");
    services.apple.relayUrl = appleRelay;
    services.apple.authorizationEndpoint = QUrl(QStringLiteral("https://appleid.example/auth/authorize"));
    services.apple.browserLimit = std::chrono::seconds(5);
    services.clock = std::move(clock);
    return std::make_unique<accounts::AuthService>(std::move(app), std::move(services));
}

StreamRecorder::StreamRecorder(core::AuthStateSource &source)
{
    connect(&source, &core::AuthStateSource::userChanged, this,
            [this](const std::optional<core::AuthUser> &user) { values.append(user); });
}

QStringList StreamRecorder::uids() const
{
    QStringList uids;
    // Signed-out values keep their place as empty strings, so the list matches values index by
    // index.
    for (const auto &value : values)
        uids.append(value ? value->uid : QString());
    return uids;
}

QString deletionText(QCoro::Task<core::AccountDeletion> deletion)
{
    using namespace std::chrono_literals;
    const core::AccountDeletion result = blockingWait(std::move(deletion), 20s);
    switch (result.outcome) {
    case core::AccountDeletion::Outcome::deleted:
        return {};
    case core::AccountDeletion::Outcome::recentLoginRequired:
        return QStringLiteral("recent login required");
    case core::AccountDeletion::Outcome::failed:
        break;
    }
    // An empty message is replaced, because an empty result already stands for a successful
    // deletion.
    return result.message.isEmpty() ? QStringLiteral("(failed without a text)") : result.message;
}

QJsonObject jwtPayload(const QString &token)
{
    const QStringList parts = token.split(QLatin1Char('.'));
    // A token without a dot has no payload part and gives an empty object.
    if (parts.size() < 2)
        return {};
    // The signature is not checked. A payload that is not a JSON object also ends as an empty
    // object.
    return QJsonDocument::fromJson(QByteArray::fromBase64(parts[1].toLatin1(), QByteArray::Base64UrlEncoding)).object();
}

}  // namespace velmarine::testing
