#pragma once

// A dark-themed window holding the real stage with the studio's looks, and a
// capture of it at one image pixel per logical pixel: what the stage tests of
// the looks read their colours from.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

#include "app/core/studio_model.h"
#include "app/core/video_view_source.h"
#include "app/looks/studio_looks.h"
#include "app/studio/stage/stage_capture.h"
#include "app/studio/stage/stage_preview.h"
#include "app/ui/theme/app_theme.h"

namespace velmarine::testing {

// The largest difference of one channel.
inline int colourDistance(QColor a, QColor b)
{
    return std::max({std::abs(a.red() - b.red()), std::abs(a.green() - b.green()), std::abs(a.blue() - b.blue())});
}

class LooksStageFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        model = std::make_unique<core::StudioModel>(dir.filePath(QStringLiteral("prefs.json")));
        window.resize(900, 600);
        auto *theme = new ui::AppTheme(true, {}, &window);
        theme->install(&window);
        new QVBoxLayout(&window);
        stageLooks = std::make_shared<looks::StudioLooks>();
    }

    // `panels` panels, everyone present, each showing what `views` gives (none: camera off).
    void showStage(int panels, std::function<core::VideoViewSource *(int)> views)
    {
        model->stage().setPanelCount(panels);
        stageSlots = {[](int) { return true; }, std::move(views)};
        stage = new studio::StagePreview(*model, stageLooks, &window);
        window.layout()->addWidget(stage);
        window.show();
        stage->refresh(stageSlots);
        QCoreApplication::processEvents();
        stage->refresh(stageSlots);
    }

    QImage capture() const
    {
        return studio::captureStage(stage->captureBoundary(), stage->captureBoundary()->width())
            .convertToFormat(QImage::Format_ARGB32);
    }

    QTemporaryDir dir;
    std::unique_ptr<core::StudioModel> model;
    QWidget window;
    std::shared_ptr<looks::StudioLooks> stageLooks;
    studio::StageSlots stageSlots;
    studio::StagePreview *stage = nullptr;
};

}  // namespace velmarine::testing
