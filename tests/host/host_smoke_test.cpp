#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <csignal>

// Starts the real program offscreen, lets it run and closes it the way a
// desktop session does (SIGTERM), expecting a clean exit.
TEST(HostSmoke, StartsRunsAndClosesCleanly)
{
    QProcess host;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    // The program keeps its preferences in the config folder: not the user's here.
    QTemporaryDir config;
    env.insert("XDG_CONFIG_HOME", config.path());
    host.setProcessEnvironment(env);
    host.setProcessChannelMode(QProcess::ForwardedChannels);
    host.start(QStringLiteral(VELMARINE_BIN_DIR "/velmarine"), {});
    ASSERT_TRUE(host.waitForStarted(5000));
    EXPECT_FALSE(host.waitForFinished(5000)) << "the program ended on its own";
    ASSERT_EQ(host.state(), QProcess::Running);
    ::kill(static_cast<pid_t>(host.processId()), SIGTERM);
    ASSERT_TRUE(host.waitForFinished(10000));
    EXPECT_EQ(host.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(host.exitCode(), 0);

    // The window's place was kept for the next start, in the app's preference store.
    QFile preferences(config.filePath(QStringLiteral("velmarine/preferences.json")));
    ASSERT_TRUE(preferences.open(QIODevice::ReadOnly));
    const QByteArray kept = preferences.readAll();
    for (const char *key : {"window_x", "window_y", "window_width", "window_height", "window_maximized"})
        EXPECT_TRUE(kept.contains(key)) << key;
}

TEST(HostSmoke, MissingAppLibraryIsOneClearErrorAndFailure)
{
    // A copy of the host alone in a folder has no app library beside it.
    const QString dir = QDir::tempPath() + "/velmarine-smoke-" + QString::number(QCoreApplication::applicationPid());
    QDir().mkpath(dir);
    const QString copy = dir + "/velmarine";
    QFile::remove(copy);
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELMARINE_BIN_DIR "/velmarine"), copy));
    QProcess host;
    auto env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("LD_LIBRARY_PATH", VELMARINE_BIN_DIR);
    host.setProcessEnvironment(env);
    host.start(copy, {});
    ASSERT_TRUE(host.waitForFinished(10000));
    EXPECT_NE(host.exitCode(), 0);
    EXPECT_TRUE(host.readAllStandardError().contains("Cannot load the app library"));
    QDir(dir).removeRecursively();
}
