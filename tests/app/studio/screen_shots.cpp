// Renders the studio page offscreen in the states a new user meets first, at
// 1280x800, 1920x1080 and the page's smallest size (the idle page also at two
// narrow sizes), in both themes, into PNGs for a look by eye:
//   velmarine-studio-screenshots OUTPUT_DIR
// States: idle (code typed, two people live), empty (the join field's hint,
// nobody live), menu (panel count open),
// vertical3 and vertical4 (9:16 with three and four panels, the host and then
// the guest speaking: the longest badge in a narrow cell),
// recording (the timer), saved (the last recording and its snack bar),
// focus (keyboard focus on the camera tile, the Theme tooltip), notice (the
// sound output could not start), and the More sheet.
#include <QApplication>
#include <QDir>
#include <QHelpEvent>
#include <QLineEdit>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>
#include <memory>

#include "app/core/studio_model.h"
#include "app/looks/studio_looks.h"
#include "app/prompter/teleprompter.h"
#include "app/start/studio_app_theme.h"
#include "app/studio/control_bar/control_bar.h"
#include "app/studio/join_field.h"
#include "app/studio/studio_page.h"
#include "app/studio/studio_top_bar.h"
#include "app/ui/controls/action_tile.h"
#include "app/ui/controls/dropdown_button.h"
#include "app/ui/controls/round_icon_button.h"
#include "app/ui/overlay/overlay_host.h"
#include "app/ui/overlay/snack_bar_queue.h"
#include "app/ui/overlay/tool_tip_view.h"
#include "tests/app/studio/fake_studio_session.h"
#include "tests/app/studio/stage/synthetic_video_source.h"

using namespace velmarine::studio;
using velmarine::core::StudioAspectRatio;

namespace {

void settle()
{
    for (int i = 0; i < 5; ++i)
        QApplication::processEvents();
}

void speaking(velmarine::core::StudioModel &model, int panel)
{
    auto &stage = model.stage();
    for (int i = 0; i < stage.speakers().size(); ++i)
        stage.setSpeaker(i, stage.speakers()[i].copyWith({.speaking = i == panel}));
    stage.notify();
}

// One page in one theme, reset to the idle state before each shot.
struct Studio
{
    Studio(bool dark, const QString &prefsFile)
        : model(prefsFile)
        , camera({1280, 720}, QColor(0x33, 0x66, 0x99), QColor(0x99, 0x66, 0x33), true)
    {
        if (model.settings().darkMode() != dark)
            model.settings().toggleTheme();
        session.pictures.views[0] = &camera;
        session.pictures.peers = {1};
        velmarine::start::applyStudioTheme(&root, dark);
        page = new StudioPage(model, &session, looks, looks, &root);
        page->placeDesignPanel(looks);
    }

    void idle(QSize size)
    {
        velmarine::ui::OverlayHost *overlays = velmarine::ui::OverlayHost::of(page);
        while (overlays->topRoute())
            overlays->topRoute()->close();
        overlays->snackBars().clear();
        overlays->toolTipView().hideTip();
        if (QWidget *focused = QApplication::focusWidget())
            focused->clearFocus();
        model.recordingClock().stop();
        session.recording.running = false;
        session.recording.lastRecording.reset();
        model.stage().setAspectRatio(StudioAspectRatio::landscape16x9);
        model.stage().choosePanelCount(3);
        speaking(model, 0);  // the host speaks, as on a fresh start
        model.setLiveCount(2);
        page->codeController()->setText(QStringLiteral("AB12"));
        root.resize(size);
        page->resize(size);
        root.show();
        settle();
        emit session.pictures.changed();
        emit session.recording.changed();
        settle();
    }

    velmarine::core::StudioModel model;
    FakeStudioSession session;
    // The looks as the app wires them: the panels show their plates.
    std::shared_ptr<velmarine::looks::StudioLooks> looks = std::make_shared<velmarine::looks::StudioLooks>();
    SyntheticVideoSource camera;
    QWidget root;
    StudioPage *page = nullptr;
};

}  // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s OUTPUT_DIR\n", argv[0]);
        return 2;
    }
    const QDir out(QString::fromLocal8Bit(argv[1]));
    out.mkpath(QStringLiteral("."));
    QTemporaryDir prefs;
    for (const bool dark : {true, false}) {
        const QString theme = dark ? QStringLiteral("dark") : QStringLiteral("light");
        Studio studio(dark, prefs.filePath(QStringLiteral("prefs-%1.json").arg(theme)));
        const auto save = [&](const QString &state, QSize size) {
            const QString name = (state.isEmpty() ? QStringLiteral("studio_%1x%2_%3.png")
                                                  : QStringLiteral("studio_") + state + QStringLiteral("_%1x%2_%3.png"))
                                     .arg(size.width())
                                     .arg(size.height())
                                     .arg(theme);
            studio.root.grab().save(out.filePath(name));
            std::printf("%s\n", qPrintable(out.filePath(name)));
        };

        const QSize smallest = studio.page->minimumSizeHint().expandedTo(studio.page->minimumSize());
        for (const QSize size : {QSize(1280, 800), QSize(1920, 1080), smallest, QSize(900, 800), QSize(600, 900)}) {
            studio.idle(size);
            save({}, size);
        }

        const std::vector<std::pair<QString, std::function<void()>>> states{
            {QStringLiteral("empty"),
             [&] {
                 studio.page->codeController()->clear();
                 studio.model.setLiveCount(0);
             }},
            {QStringLiteral("menu"), [&] { studio.page->topBar()->panelCountDropdown()->click(); }},
            {QStringLiteral("vertical3"),
             [&] {
                 studio.model.stage().setAspectRatio(StudioAspectRatio::vertical9x16);
                 speaking(studio.model, 0);
             }},
            {QStringLiteral("vertical4"),
             [&] {
                 studio.model.stage().setAspectRatio(StudioAspectRatio::vertical9x16);
                 studio.model.stage().choosePanelCount(4);
                 speaking(studio.model, 1);
             }},
            {QStringLiteral("recording"),
             [&] {
                 studio.session.recording.running = true;
                 studio.session.recording.lastRecording = QStringLiteral(
                     "Last recording · 42s · saved to an old place");
                 studio.model.recordingClock().start();
                 emit studio.session.recording.changed();
             }},
            {QStringLiteral("saved"),
             [&] {
                 studio.session.recording.lastRecording = QStringLiteral(
                     "Last recording · 42s · saved to /home/someone/Videos/Velmarine/velmarine_1765950000000.mp4");
                 emit studio.session.recording.changed();
                 emit studio.session.recording.stopped(
                     {true, QStringLiteral("Saved 42s recording to velmarine_1765950000000.mp4")});
             }},
            {QStringLiteral("focus"),
             [&] {
                 studio.page->controlBar()->cameraTile()->setFocus(Qt::TabFocusReason);
                 velmarine::ui::RoundIconButton *button = studio.page->topBar()->themeButton();
                 const QPoint at = button->rect().center();
                 QHelpEvent hover(QEvent::ToolTip, at, button->mapToGlobal(at));
                 QApplication::sendEvent(button, &hover);
             }},
            {QStringLiteral("notice"),
             [&] {
                 emit studio.session.call.notice(
                     QStringLiteral("Sound output could not start: you cannot hear the others in the call"));
             }},
        };
        for (const auto &[state, enter] : states) {
            for (const QSize size : {QSize(1280, 800), QSize(1920, 1080), smallest}) {
                studio.idle(size);
                enter();
                settle();
                save(state, size);
            }
        }

        // The teleprompter shown below the stage, the line after the first current.
        // The line moves first, so the rows are built in place without their fade.
        studio.idle({1280, 800});
        studio.page->teleprompter()->nextSpeaker();
        studio.page->teleprompter()->toggleTeleprompter();
        for (const QSize size : {QSize(1280, 800), QSize(600, 900)}) {
            studio.root.resize(size);
            studio.page->resize(size);
            settle();
            save(QStringLiteral("teleprompter"), size);
        }
        studio.page->teleprompter()->jumpToLine(0);  // the first card speaks again, as before
        studio.page->teleprompter()->toggleTeleprompter();
        settle();

        // In a call with two cameras: the control bar's More sheet over the page.
        studio.idle({1280, 800});
        studio.session.call.call = true;
        studio.session.call.cameraList = {{QStringLiteral("cam-a"), QStringLiteral("Integrated Camera")},
                                          {QStringLiteral("cam-b"), {}}};
        studio.model.setCameraOn(true);
        emit studio.session.call.changed();
        studio.page->controlBar()->openMoreSheet();
        settle();
        studio.root.grab().save(out.filePath(QStringLiteral("studio_more_sheet_%1.png").arg(theme)));
        std::printf("%s\n", qPrintable(out.filePath(QStringLiteral("studio_more_sheet_%1.png").arg(theme))));
        studio.session.call.call = false;
        studio.session.call.cameraList.clear();
        studio.model.setCameraOn(false);
    }
    return 0;
}
