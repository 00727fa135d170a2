#pragma once

#include <QVBoxLayout>
#include <QWidget>

#include <memory>

#include "app/ui/overlay/overlay_host.h"
#include "app/ui/theme/app_theme.h"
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
        host = new ui::OverlayHost(content, clock);
        window.show();
        window.activateWindow();
    }

    std::shared_ptr<util::FakeClock> clock = std::make_shared<util::FakeClock>();
    QWidget window;
    QWidget *content = nullptr;
    ui::AppTheme theme{false, clock};
    ui::OverlayHost *host = nullptr;
};

}  // namespace velmarine::studio::testing
