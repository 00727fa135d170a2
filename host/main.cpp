#include <QApplication>
#include <QLoggingCategory>
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

#include "host/app_library.h"
#include "host/main_window.h"
#include "platform/prefs/preference_store.h"
#include "platform/rtc/rtc_engine.h"

Q_LOGGING_CATEGORY(lcHost, "velmarine.host")

namespace {

int g_signalFds[2] = {-1, -1};

void onTerminationSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const auto written = ::write(g_signalFds[0], &byte, 1);
}

// SIGTERM and SIGINT (a session logging out, Ctrl+C) close the window like the
// user would, so the program ends through the normal quit path. The signals are
// caught from the first line of main on; they wait in the socket until the
// window watches it.
void catchTerminationSignals()
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_signalFds) != 0)
        return;
    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

void closeOnTerminationSignals(QMainWindow *window)
{
    if (g_signalFds[1] < 0)
        return;
    auto *notifier = new QSocketNotifier(g_signalFds[1], QSocketNotifier::Read, window);
    QObject::connect(notifier, &QSocketNotifier::activated, window, [window] {
        char byte;
        [[maybe_unused]] const auto n = ::read(g_signalFds[1], &byte, 1);
        window->close();
    });
}

}  // namespace

int main(int argc, char *argv[])
{
    catchTerminationSignals();
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmarine"));
    QApplication::setOrganizationName(QStringLiteral("Velmarine"));
    QApplication::setQuitOnLastWindowClosed(true);

    // The window keeps its place in the app's own preference store; a store
    // that cannot be opened only means the place is not kept.
    std::shared_ptr<velmarine::prefs::PreferenceStore> preferences;
    try {
        preferences = velmarine::prefs::PreferenceStore::open(velmarine::prefs::PreferenceStore::defaultFilePath());
    } catch (const velmarine::prefs::PreferenceError &e) {
        qCWarning(lcHost) << "the window's place is not kept:" << e.what();
    }
    velmarine::host::MainWindow window(preferences);
    closeOnTerminationSignals(&window);
    QString error;
    const auto entry = velmarine::host::loadAppLibrary(velmarine::host::defaultAppLibraryPath(), &error);
    if (!entry || !window.setUp(entry, &error)) {
        qCCritical(lcHost).noquote() << error;
        velmarine::rtc::RtcEngine::shutdownShared();
        return 1;
    }
    window.showPlaced();
    const int code = app.exec();
    // The media engine ends while the window, the app library's objects and Qt
    // are still whole: its threads joined and its pipelines stopped, nothing of
    // it calls into what goes next, and nothing of it runs into the process's
    // exit handlers (OpenSSL's clean-up while a certificate is being made crashed).
    velmarine::rtc::RtcEngine::shutdownShared();
    return code;
}
