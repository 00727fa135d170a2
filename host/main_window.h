#pragma once

#include <QMainWindow>

#include <functional>
#include <memory>

#include "platform/app_host_context.h"
#include "platform/channels/binary_messenger.h"

namespace velmarine::host {

class BackgroundChannel;
class Mp4Recorder;

// The one main window. It owns the messenger and the two media services for the
// whole run, and hosts the app library's root view. The app library reaches the
// other platform services itself, through the platform library it shares with
// the host.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    static constexpr int kInitialWidth = 1280;
    static constexpr int kInitialHeight = 820;

    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // The window set-up; returns false (with the reason) when the app library
    // cannot start. The media services exist and answer before the entry runs.
    bool setUp(AppEntryFunction entry, QString *error);

    // The host's end of the channel pipe; the app library gets the other end.
    channels::BinaryMessenger *hostMessenger() const { return m_hostMessenger.get(); }
    channels::BinaryMessenger *appMessenger() const { return m_appMessenger.get(); }
    Mp4Recorder *recorder() const { return m_recorder.get(); }
    BackgroundChannel *background() const { return m_background.get(); }
    QWidget *viewContainer() const { return m_container; }

private:
    std::unique_ptr<channels::BinaryMessenger> m_hostMessenger;
    std::unique_ptr<channels::BinaryMessenger> m_appMessenger;
    std::shared_ptr<Mp4Recorder> m_recorder;
    std::shared_ptr<BackgroundChannel> m_background;
    QWidget *m_container = nullptr;
};

}  // namespace velmarine::host
