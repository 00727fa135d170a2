#pragma once

#include <QVBoxLayout>
#include <QWidget>

#include <memory>

#include "app/studio/app_theme.h"
#include "app/studio/overlay_host.h"
#include "platform/util/monotonic_clock.h"

namespace velmarine::studio::testing {

// A shown window whose content carries a theme and an overlay host on a fake clock.
struct OverlayFixture
{
    OverlayFixture()
    {
        window.resize(800, 600);
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        content = new QWidget(&window);
        layout->addWidget(content);
        theme.install(&window);
        host = new OverlayHost(content, clock);
        window.show();
        window.activateWindow();
    }

    std::shared_ptr<util::FakeClock> clock = std::make_shared<util::FakeClock>();
    QWidget window;
    QWidget *content = nullptr;
    AppTheme theme{false, clock};
    OverlayHost *host = nullptr;
};

}  // namespace velmarine::studio::testing
