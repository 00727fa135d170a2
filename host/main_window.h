#pragma once

#include <QMainWindow>

#include <functional>
#include <memory>

#include "platform/app_host_context.h"
#include "platform/channels/binary_messenger.h"
#include "platform/plugin_registry.h"

namespace velmarine::host {

class BackgroundChannel;
class Mp4Recorder;

// The one main window. It owns the messenger, the platform services and the
// two media services for the whole run, and hosts the app library's root view.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    static constexpr int kInitialWidth = 1280;
    static constexpr int kInitialHeight = 820;

    explicit MainWindow(QWidget *parent = nullptr);
    ~MainWindow() override;

    // The window set-up; returns false (with the reason) when the app library
    // cannot start. The services exist and answer before the entry runs.
    bool setUp(AppEntryFunction entry, QString *error);

    // The host's end of the channel pipe; the app library gets the other end.
    channels::BinaryMessenger *hostMessenger() const { return m_hostMessenger.get(); }
    channels::BinaryMessenger *appMessenger() const { return m_appMessenger.get(); }
    PluginRegistry &plugins() { return m_plugins; }
    Mp4Recorder *recorder() const { return m_recorder.get(); }
    BackgroundChannel *background() const { return m_background.get(); }
    QWidget *viewContainer() const { return m_container; }

private:
    std::unique_ptr<channels::BinaryMessenger> m_hostMessenger;
    std::unique_ptr<channels::BinaryMessenger> m_appMessenger;
    PluginRegistry m_plugins;
    std::shared_ptr<Mp4Recorder> m_recorder;
    std::shared_ptr<BackgroundChannel> m_background;
    QWidget *m_container = nullptr;
};

}  // namespace velmarine::host
