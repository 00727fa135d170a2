// The nonces of Sign in with Apple, and what the flow sends before any answer.
#include <QRegularExpression>
#include <QSet>

#include <gtest/gtest.h>

#include "app/accounts/apple_sign_in.h"
#include "tests/platform/cloud/fake_browser.h"
#include "tests/support/blocking_wait.h"

using namespace velmarine;
namespace vt = velmarine::testing;

TEST(AppleSignIn, NoncesAreFreshHexAndHashedWithSha256)
{
    const QRegularExpression hex64(QStringLiteral("^[0-9a-f]{64}$"));
    QSet<QString> seen;
    for (int i = 0; i < 16; ++i) {
        const QString nonce = accounts::AppleSignIn::rawNonce();
        EXPECT_TRUE(hex64.match(nonce).hasMatch()) << nonce.toStdString();
        seen.insert(nonce);
    }
    EXPECT_EQ(seen.size(), 16);
    // The digest of the text's UTF-8 bytes, not of the bytes the hex stands for.
    EXPECT_EQ(accounts::AppleSignIn::hashedNonce(QStringLiteral("abc")),
              QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
    EXPECT_EQ(accounts::AppleSignIn::hashedNonce(QString(64, QLatin1Char('0'))),
              QStringLiteral("60e05bd1b195af2f94112fa7197a5c88289058840ce7c6df9693756bc6250f55"));
}

TEST(AppleSignIn, RefusesToStartWithoutAUsableClientOrRelay)
{
    struct Case
    {
        const char *name;
        QString clientId;
        QString relay;
        QString code;  // empty: the browser is opened
    };
    const std::vector<Case> cases{
        {"no client id", {}, "https://edge.example/auth/apple/relay", "not-configured"},
        {"no relay", "org.example.app", {}, "not-configured"},
        {"plain http elsewhere", "org.example.app", "http://edge.example/auth/apple/relay", "not-configured"},
        {"plain http on localhost by name", "org.example.app", "http://localhost:8787/auth/apple/relay",
         "not-configured"},
        {"https", "org.example.app", "https://edge.example/auth/apple/relay", {}},
        {"http on 127.0.0.1", "org.example.app", "http://127.0.0.1:8787/auth/apple/relay", {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto browser = std::make_shared<vt::FakeBrowser>(vt::FakeBrowser::Script{}, false);
        accounts::AppleSignIn::Settings settings;
        settings.clientId = c.clientId;
        settings.relayUrl = QUrl(c.relay);
        accounts::AppleSignIn apple(settings, browser);
        try {
            vt::blockingWait(apple.credential());
            ADD_FAILURE() << "no failure";
        } catch (const accounts::AppleSignInError &error) {
            // A browser that cannot be opened ends a flow that got that far.
            EXPECT_EQ(error.code(), c.code.isEmpty() ? QStringLiteral("no-browser") : c.code);
        }
    }
}
