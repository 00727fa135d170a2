// The link's pieces and their encoding, the mail a shared link travels in,
// and the question to xdg-mime whether there is a mail program at all.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "app/invite/invite_link.h"
#include "app/invite/invite_mail.h"
#include "app/invite/invite_share.h"
#include "tests/support/blocking_wait.h"

using namespace velmarine;
using velmarine::testing::blockingWait;

namespace {

TEST(InviteLink, ContactIsTrimmedAndEncodedAsOneComponent)
{
    const QUrl base(QStringLiteral("https://edge.example.net"));
    struct Case
    {
        const char *contact;
        const char *query;
    };
    const Case cases[] = {
        {" ana@example.com ", "ana%40example.com"},
        {"+1 555 0100", "%2B1%20555%200100"},
        {"josé@exämple.com", "jos%C3%A9%40ex%C3%A4mple.com"},
        // Nothing typed can end the value or add a query item or a fragment.
        {"a&role=host#x", "a%26role%3Dhost%23x"},
        {"../../admin?x=1", "..%2F..%2Fadmin%3Fx%3D1"},
        {"it's_(me)!~*.-", "it's_(me)!~*.-"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.contact);
        EXPECT_EQ(invite::inviteLinkFor(base, QStringLiteral("K7P2QX"), QString::fromUtf8(c.contact)),
                  QStringLiteral("https://edge.example.net/join/K7P2QX?guest=") + QString::fromUtf8(c.query));
    }
    // A base written with a trailing slash, or with a path, gives one slash before "join".
    EXPECT_EQ(invite::inviteLinkFor(QUrl(QStringLiteral("https://edge.example.net/api/")), QStringLiteral("ABCD"),
                                    QStringLiteral("x")),
              QStringLiteral("https://edge.example.net/api/join/ABCD?guest=x"));
}

TEST(InviteMail, RecipientOnlyForAnAddressAndEveryPartEncoded)
{
    const QString text = invite::inviteShareText(QStringLiteral("https://e.test/join/ABCDEF?guest=a%40b.c"));
    EXPECT_EQ(text, QStringLiteral("Join my Velmarine studio: https://e.test/join/ABCDEF?guest=a%40b.c"));
    const QString body = QStringLiteral(
        "?body=Join%20my%20Velmarine%20studio%3A%20https%3A%2F%2Fe.test%2Fjoin%2FABCDEF%3Fguest%3Da%2540b.c");
    struct Case
    {
        const char *contact;
        const char *recipient;
    };
    const Case cases[] = {
        {" ana@example.com ", "ana@example.com"},
        {"a+tag@example.com", "a%2Btag@example.com"},
        // A phone number, or text that is no single address, addresses nobody.
        {"+1 555 0100", ""},
        {"a@b.c?cc=eve@evil.test", ""},
        {"a@b.c,eve@evil.test", ""},
        {"@example.com", ""},
        {"ana@", ""},
        // An address that tries to add a header keeps it inside the address.
        {"a@b.c&bcc=eve", "a@b.c%26bcc%3Deve"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.contact);
        EXPECT_EQ(invite::inviteMailUrl(QString::fromUtf8(c.contact), text),
                  QStringLiteral("mailto:") + QString::fromUtf8(c.recipient) + body);
    }
}

TEST(InviteShare, LinkGoesToTheClipboardAndToAMailOnlyWithAMailProgram)
{
    for (const bool mail : {false, true}) {
        SCOPED_TRACE(mail ? "mail program" : "none");
        QStringList copied;
        QStringList opened;
        invite::InviteShare share;
        share.copyToClipboard = [&copied](const QString &text) { copied.append(text); };
        share.hasMailClient = [mail]() -> QCoro::Task<bool> { co_return mail; };
        share.openAddress = [&opened](const QString &address) {
            opened.append(address);
            return true;
        };
        blockingWait(invite::shareLink(share, QStringLiteral("https://e.test/join/ABCD?guest=x%40y.z"),
                                       QStringLiteral("x@y.z")));
        EXPECT_EQ(copied, QStringList{QStringLiteral("https://e.test/join/ABCD?guest=x%40y.z")});
        if (mail) {
            ASSERT_EQ(opened.size(), 1);
            EXPECT_TRUE(opened[0].startsWith(QStringLiteral("mailto:x@y.z?body=Join%20my%20Velmarine%20studio")));
        } else {
            EXPECT_TRUE(opened.isEmpty());
        }
    }
}

// xdg-mime stood in by scripts on PATH: a set handler, none, a failing query,
// and no xdg-mime at all.
TEST(InviteShare, MailProgramIsWhatXdgMimeNames)
{
    QTemporaryDir dir;
    const QByteArray path = qgetenv("PATH");
    struct Case
    {
        const char *what;
        const char *script;  // none: no xdg-mime on PATH
        bool expected;
    };
    const Case cases[] = {
        {"handler set", "echo \"mail-client.desktop\"", true},
        {"nothing set", "exit 0", false},
        {"blank answer", "echo \"   \"", false},
        {"query fails", "echo \"mail-client.desktop\"; exit 3", false},
        {"no xdg-mime", nullptr, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const QString bin = dir.filePath(QString::fromLatin1(c.what).replace(QLatin1Char(' '), QLatin1Char('_')));
        ASSERT_TRUE(QDir().mkpath(bin));
        if (c.script) {
            QFile script(bin + QStringLiteral("/xdg-mime"));
            ASSERT_TRUE(script.open(QIODevice::WriteOnly));
            script.write(QByteArray("#!/bin/sh\n[ \"$*\" = \"query default x-scheme-handler/mailto\" ] || exit 9\n")
                         + c.script + "\n");
            script.close();
            script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        qputenv("PATH", bin.toLocal8Bit());
        const bool found = blockingWait(invite::desktopHasMailClient());
        qputenv("PATH", path);
        EXPECT_EQ(found, c.expected);
    }
}

}  // namespace
