// Renders the studio page offscreen at a few window sizes, in both themes, into
// PNGs for a look by eye:
//   velmarine-studio-screenshots OUTPUT_DIR
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>

#include <cstdio>

#include "app/core/studio_model.h"
#include "app/looks/studio_looks.h"
#include "app/start/studio_app_theme.h"
#include "app/studio/control_bar/control_bar.h"
#include "app/studio/studio_page.h"
#include "tests/app/studio/fake_studio_session.h"
#include "tests/app/studio/stage/synthetic_video_source.h"

using namespace velmarine::studio;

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
    const auto save = [&out](QWidget &root, const QString &name) {
        root.grab().save(out.filePath(name));
        std::printf("%s\n", qPrintable(out.filePath(name)));
    };
    for (const bool dark : {true, false}) {
        velmarine::core::StudioModel model(prefs.filePath(QStringLiteral("prefs.json")));
        model.stage().choosePanelCount(3);
        if (!dark)
            model.settings().toggleTheme();
        FakeStudioSession session;
        SyntheticVideoSource camera({1280, 720}, QColor(0x33, 0x66, 0x99), QColor(0x99, 0x66, 0x33), true);
        session.pictures.views[0] = &camera;
        session.pictures.peers = {1};
        session.recording.lastRecording = QStringLiteral(
            "Saved velmarine_1765950000000.mp4 (00:42) to Videos/Velmarine");
        QWidget root;
        velmarine::start::applyStudioTheme(&root, model.settings().darkMode());
        // The looks as the app wires them: the panels show their plates.
        const auto looks = std::make_shared<velmarine::looks::StudioLooks>();
        auto *page = new StudioPage(model, &session, looks, looks, &root);
        for (const QSize size : {QSize(1280, 800), QSize(900, 800), QSize(600, 900)}) {
            root.resize(size);
            page->resize(size);
            root.show();
            for (int i = 0; i < 5; ++i)
                QApplication::processEvents();
            emit session.pictures.changed();
            emit session.recording.changed();
            QApplication::processEvents();
            const QString name = QStringLiteral("studio_%1x%2_%3.png")
                                     .arg(size.width())
                                     .arg(size.height())
                                     .arg(dark ? QStringLiteral("dark") : QStringLiteral("light"));
            save(root, name);
        }

        // In a call with two cameras: the control bar's More sheet over the page.
        session.call.call = true;
        session.call.cameraList = {{QStringLiteral("cam-a"), QStringLiteral("Integrated Camera")},
                                   {QStringLiteral("cam-b"), {}}};
        model.setCameraOn(true);
        emit session.call.changed();
        page->controlBar()->openMoreSheet();
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        save(root,
             QStringLiteral("studio_more_sheet_%1.png").arg(dark ? QStringLiteral("dark") : QStringLiteral("light")));
    }
    return 0;
}
