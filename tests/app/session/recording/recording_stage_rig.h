#pragma once

#include <QTemporaryDir>
#include <QWidget>

#include <functional>
#include <memory>

#include "app/core/plain_stage_looks.h"
#include "app/core/studio_model.h"
#include "app/core/video_view_source.h"
#include "app/studio/stage/stage_frames.h"
#include "app/studio/stage/stage_preview.h"
#include "app/ui/theme/app_theme.h"
#include "host/recorder/mp4_recorder.h"
#include "platform/channels/binary_messenger.h"

namespace velmarine::testing {

// The studio's stage in a themed window, every panel showing the view the test
// gives, and the host's real recorder on the other end of a linked messenger
// pair: what the record button works with in the program.
class RecordingStageRig
{
public:
    RecordingStageRig(core::StudioModel &model, std::function<core::VideoViewSource *(int)> views, int panels,
                      host::RecorderServices services)
        : m_views(std::move(views))
    {
        window.resize(1100, 700);
        theme.install(&window);
        model.stage().choosePanelCount(panels);
        stage = new studio::StagePreview(model, std::make_shared<core::PlainStageLooks>(), &window);
        frames = new studio::StageFrames(stage->captureBoundary());
        setStageWidth(1040);
        window.show();
        channels::BinaryMessenger::link(&hostEnd, &appEnd);
        recorder = host::Mp4Recorder::create(&hostEnd, std::move(services));
    }

    // The stage as the window's layout would place it at this width.
    void setStageWidth(int width)
    {
        stage->setGeometry(0, 0, width, stage->heightForWidth(width));
        refresh();
    }
    void refresh()
    {
        stage->refresh({[](int) { return true; }, m_views});
    }

    QWidget window;
    ui::AppTheme theme{true};
    studio::StagePreview *stage = nullptr;
    // The stage as the page hands it to the recordings.
    studio::StageFrames *frames = nullptr;
    channels::BinaryMessenger hostEnd;
    // The app's end: the recording control runs the recorder channel on it.
    channels::BinaryMessenger appEnd;
    std::shared_ptr<host::Mp4Recorder> recorder;

private:
    std::function<core::VideoViewSource *(int)> m_views;
};

}  // namespace velmarine::testing
