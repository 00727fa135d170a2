#include "host/main_window.h"

#include <QVBoxLayout>

#include "host/background_channel.h"
#include "host/recorder/mp4_recorder.h"

namespace velmarine::host {

MainWindow::MainWindow(QWidget *parent)
    : QMainWindow(parent)
    , m_hostMessenger(std::make_unique<channels::BinaryMessenger>())
    , m_appMessenger(std::make_unique<channels::BinaryMessenger>())
{
    channels::BinaryMessenger::link(m_hostMessenger.get(), m_appMessenger.get());
    setWindowTitle(QStringLiteral("Velmarine"));
    resize(kInitialWidth, kInitialHeight);
}

MainWindow::~MainWindow() = default;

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

    m_recorder = Mp4Recorder::create(m_hostMessenger.get());
    m_background = BackgroundChannel::create(m_hostMessenger.get());

    if (!entry) {
        *error = QStringLiteral("No app library entry");
        return false;
    }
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
