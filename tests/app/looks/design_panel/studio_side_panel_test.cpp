// The studio page shows the design panel in its side column while wide and
// opens the look sheet over the same looks.
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include "app/core/studio_model.h"
#include "app/looks/design_panel/design_panel.h"
#include "app/looks/design_panel/look_sheet.h"
#include "app/looks/studio_looks.h"
#include "app/studio/studio_page.h"
#include "app/ui/overlay/bottom_sheet.h"
#include "app/ui/overlay/overlay_host.h"
#include "app/ui/theme/app_theme.h"

namespace velmarine::looks {
namespace {

TEST(StudioSidePanel, HoldsTheDesignPanelAndOpensTheLookSheet)
{
    QTemporaryDir dir;
    core::StudioModel model(dir.filePath(QStringLiteral("preferences.json")));
    QWidget root;
    (new ui::AppTheme(false, {}, &root))->install(&root);
    auto *host = new ui::OverlayHost(&root);
    const auto looks = std::make_shared<StudioLooks>();
    auto *page = new studio::StudioPage(model, nullptr, looks, looks, &root);
    page->openLookSheet(DesignTab::lighting);
    EXPECT_EQ(host->topRoute(), nullptr);  // no looks yet: nothing to show

    page->placeDesignPanel(looks);
    root.resize(1200, 860);
    page->resize(1200, 860);
    root.show();
    QCoreApplication::processEvents();
    DesignPanel *panel = page->designPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_TRUE(page->sidePanel()->isAncestorOf(panel));
    EXPECT_TRUE(panel->isVisible());
    EXPECT_EQ(panel->currentTab(), DesignTab::lowerThirds);
    EXPECT_FALSE(panel->compact());

    page->openLookSheet(DesignTab::backgrounds);
    auto *sheet = qobject_cast<ui::BottomSheet *>(host->topRoute());
    ASSERT_NE(sheet, nullptr);
    auto *body = qobject_cast<LookSheetBody *>(sheet->body());
    ASSERT_NE(body, nullptr);
    EXPECT_FALSE(body->dark());
    EXPECT_EQ(body->designPanel()->currentTab(), DesignTab::backgrounds);
    // The side panel keeps its own tab.
    EXPECT_EQ(panel->currentTab(), DesignTab::lowerThirds);

    // Narrow: no side panel.
    page->resize(900, 860);
    EXPECT_FALSE(page->sidePanel()->isVisible());
}

}  // namespace
}  // namespace velmarine::looks
