#pragma once

#include <QMainWindow>

#include <functional>
#include <memory>

#include "host/window_placement.h"
#include "platform/app_host_context.h"
#include "platform/channels/binary_messenger.h"

namespace velmarine::prefs {
class PreferenceStore;
}

namespace velmarine::host {

class BackgroundChannel;
class Mp4Recorder;

// The one main window. It owns the messenger and the two media services for the
// whole run, and hosts the app library's root view. The app library reaches the
// other platform services itself, through the platform library it shares with
// the host. It opens where the user left it (kept in the preference store when
// it closes), or at a size that fits the screen, and carries the app icon.
class MainWindow : public QMainWindow
{
    Q_OBJECT
public:
    // Where the window's last place is kept.
    static constexpr const char *kXKey = "window_x";
    static constexpr const char *kYKey = "window_y";
    static constexpr const char *kWidthKey = "window_width";
    static constexpr const char *kHeightKey = "window_height";
    static constexpr const char *kMaximizedKey = "window_maximized";

    // preferences: where the last place is read and kept; none: it is not kept.
    explicit MainWindow(std::shared_ptr<prefs::PreferenceStore> preferences = {}, QWidget *parent = nullptr);
    ~MainWindow() override;

    // Shows the window at its last place when that still fits a screen, else
    // at a fresh one on the primary screen.
    void showPlaced();
    // The placement as it would be kept now.
    WindowPlacement placement() const;

    // The window set-up; returns false (with the reason) when the app library
    // cannot start. The media services exist and answer before the entry runs.
    bool setUp(AppEntryFunction entry, QString *error);

    // The host's end of the channel pipe; the app library gets the other end.
    channels::BinaryMessenger *hostMessenger() const { return m_hostMessenger.get(); }
    channels::BinaryMessenger *appMessenger() const { return m_appMessenger.get(); }
    Mp4Recorder *recorder() const { return m_recorder.get(); }
    BackgroundChannel *background() const { return m_background.get(); }
    QWidget *viewContainer() const { return m_container; }

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    std::optional<WindowPlacement> savedPlacement() const;
    void keepPlacement();

    std::shared_ptr<prefs::PreferenceStore> m_preferences;
    std::unique_ptr<channels::BinaryMessenger> m_hostMessenger;
    std::unique_ptr<channels::BinaryMessenger> m_appMessenger;
    std::shared_ptr<Mp4Recorder> m_recorder;
    std::shared_ptr<BackgroundChannel> m_background;
    QWidget *m_container = nullptr;
};

}  // namespace velmarine::host
