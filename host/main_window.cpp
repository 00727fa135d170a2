/*
 * Builds the main window in stages that depend on each other: the constructor links the two
 * messenger ends, setUp() creates the media services on the host end and then lets the app
 * library's entry build its root view on the other end, and showPlaced() makes the result visible.
 * Placement makes a round trip through the preference store: closeEvent() writes it on an accepted
 * close, and savedPlacement() reads it back on the next run. Without a store both halves do
 * nothing and the window opens at a fresh place.
 */
#include "host/main_window.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QScreen>
#include <QVBoxLayout>

#include "host/background/background_channel.h"
#include "host/recorder/mp4_recorder.h"
#include "platform/prefs/preference_store.h"
#include "platform/util/detached_task.h"

namespace velmarine::host {

MainWindow::MainWindow(std::shared_ptr<prefs::PreferenceStore> preferences, QWidget *parent)
    : QMainWindow(parent)
    , m_preferences(std::move(preferences))
    , m_hostMessenger(std::make_unique<channels::BinaryMessenger>())
    , m_appMessenger(std::make_unique<channels::BinaryMessenger>())
{
    channels::BinaryMessenger::link(m_hostMessenger.get(), m_appMessenger.get());
    setWindowTitle(QStringLiteral("Velmarine"));
    setWindowIcon(QIcon(QStringLiteral(":/assets/velmarine-icon.png")));
    resize(kDefaultWindowSize);
}

// Members are destroyed in reverse order of declaration, so the window lets go of its media
// services before the messengers they were created on.
MainWindow::~MainWindow() = default;

std::optional<WindowPlacement> MainWindow::savedPlacement() const
{
    if (!m_preferences)
        return std::nullopt;
    const auto x = m_preferences->getInt(QString::fromLatin1(kXKey));
    const auto y = m_preferences->getInt(QString::fromLatin1(kYKey));
    const auto width = m_preferences->getInt(QString::fromLatin1(kWidthKey));
    const auto height = m_preferences->getInt(QString::fromLatin1(kHeightKey));
    if (!x.ok() || !y.ok() || !width.ok() || !height.ok())
        return std::nullopt;
    // Numbers from a file: checked before they become a rectangle.
    constexpr qint64 kLimit = 1 << 20;
    // Checked while still 64 bits wide, because a stored 3000000000 would change its value in the
    // cast to int. At the limit, x and width of 1048576 each give a right edge of 2097151, so
    // QRect's own sums cannot overflow.
    for (const qint64 v : {x.value, y.value, width.value, height.value})
        if (v < -kLimit || v > kLimit)
            return std::nullopt;
    // Unlike the four numbers, a missing flag does not discard the place; it counts as not
    // maximized.
    const auto maximized = m_preferences->getBool(QString::fromLatin1(kMaximizedKey));
    return WindowPlacement{QRect(int(x.value), int(y.value), int(width.value), int(height.value)),
                           maximized.ok() && maximized.value};
}

void MainWindow::showPlaced()
{
    QList<QRect> screens;
    for (const QScreen *screen : QGuiApplication::screens())
        screens.append(screen->availableGeometry());
    const QScreen *primary = QGuiApplication::primaryScreen();
    const WindowPlacement placement = initialWindowPlacement(savedPlacement(), screens,
                                                             primary ? primary->availableGeometry() : QRect());
    // Set before showing even when maximized, so that the window has an ordinary place to return
    // to when restored.
    setGeometry(placement.geometry);
    if (placement.maximized)
        showMaximized();
    else
        show();
}

WindowPlacement MainWindow::placement() const
{
    const bool maximized = isMaximized();
    // A maximized window keeps the place it goes back to when restored.
    return {maximized ? normalGeometry() : geometry(), maximized};
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    QMainWindow::closeEvent(event);
    // Qt hides the window only after this handler returns, so keepPlacement() still sees it
    // visible here. A refused close keeps nothing.
    if (event->isAccepted())
        keepPlacement();
}

void MainWindow::keepPlacement()
{
    if (!m_preferences || !isVisible())
        return;
    const WindowPlacement kept = placement();
    const QRect &g = kept.geometry;
    // The writes are queued at once, in this order; the store finishes them
    // before it closes, also when the program ends right after this.
    const QString what = QStringLiteral("Keeping the window's place");
    util::startDetached(m_preferences->setInt(QString::fromLatin1(kXKey), g.x()), what);
    util::startDetached(m_preferences->setInt(QString::fromLatin1(kYKey), g.y()), what);
    util::startDetached(m_preferences->setInt(QString::fromLatin1(kWidthKey), g.width()), what);
    util::startDetached(m_preferences->setInt(QString::fromLatin1(kHeightKey), g.height()), what);
    util::startDetached(m_preferences->setBool(QString::fromLatin1(kMaximizedKey), kept.maximized), what);
}

bool MainWindow::setUp(AppEntryFunction entry, QString *error)
{
    m_container = new QWidget;
    m_container->setObjectName(QStringLiteral("appViewContainer"));
    auto *layout = new QVBoxLayout(m_container);
    layout->setContentsMargins(0, 0, 0, 0);

    // The window keeps the frame it was given, not the size the content asks for.
    const QRect frame = geometry();
    setCentralWidget(m_container);
    setGeometry(frame);
    update();

    // Created before the entry runs, since the app library may send calls while it is still
    // building its view.
    m_recorder = Mp4Recorder::create(m_hostMessenger.get());
    m_background = BackgroundChannel::create(m_hostMessenger.get());

    if (!entry) {
        *error = QStringLiteral("No app library entry");
        return false;
    }
    // The context lives on this stack frame: its address is good only until setUp() returns, while
    // the messenger and container it points to belong to the window.
    const AppHostContext context{m_appMessenger.get(), m_container};
    QWidget *root = entry(&context);
    if (!root) {
        *error = QStringLiteral("The app library could not build its root view");
        return false;
    }
    layout->addWidget(root);
    return true;
}

}  // namespace velmarine::host
