// The More sheet's beauty row flips the look's beauty (whatever it showed),
// closes the sheet, and reads the new state the next time the sheet opens.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "app/core/studio_model.h"
#include "app/looks/studio_looks.h"
#include "app/studio/control_bar/control_bar.h"
#include "app/studio/control_bar/more_sheet.h"
#include "app/studio/studio_page.h"
#include "app/ui/overlay/bottom_sheet.h"
#include "app/ui/overlay/overlay_host.h"
#include "app/ui/overlay/sheet_list_row.h"
#include "app/ui/theme/app_theme.h"

using namespace velmarine;

namespace {

// Runs three passes rather than one, because handling an event can post further ones, such as a
// deferred close or a layout request, which the next pass then picks up. It does not wait for time
// to go by; each pass handles what is pending and returns.
void settle()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

TEST(BeautyRow, FlipsTheLookThenClosesTheSheet)
{
    QTemporaryDir dir;
    // Declared before root, so the page, a child of root, is destroyed while the model it was
    // given still exists.
    core::StudioModel model(dir.filePath(QStringLiteral("prefs.json")));
    QWidget root;
    (new ui::AppTheme(true, {}, &root))->install(&root);
    auto *host = new ui::OverlayHost(&root);
    const auto looks = std::make_shared<looks::StudioLooks>();
    int changes = 0;
    QObject::connect(looks.get(), &core::StageLooks::changed, [&changes] { ++changes; });
    auto *page = new studio::StudioPage(model, nullptr, looks, looks, &root);
    root.resize(1100, 800);
    page->resize(1100, 800);
    root.show();
    settle();

    // The second round starts from the state the first one left: off, click, on, click, off. The
    // rounds therefore cannot be swapped, and together they make the two changes counted at the
    // end.
    for (const bool before : {false, true}) {
        SCOPED_TRACE(before ? "beauty on" : "beauty off");
        page->controlBar()->openMoreSheet();
        settle();
        auto *sheet = qobject_cast<ui::BottomSheet *>(host->topRoute());
        ASSERT_NE(sheet, nullptr);
        auto *more = qobject_cast<studio::MoreSheet *>(sheet->body());
        ASSERT_NE(more, nullptr);
        EXPECT_EQ(more->beautyRow()->title(),
                  before ? QStringLiteral("1-Tap Beauty: ON") : QStringLiteral("1-Tap Beauty: OFF"));

        // The sheet closes on this click, so sheet and more are not used after it; the next round
        // fetches both again.
        QTest::mouseClick(more->beautyRow(), Qt::LeftButton);
        settle();
        EXPECT_EQ(host->topRoute(), nullptr);
        EXPECT_EQ(looks->model().look().beautyOn(), !before);
        // The stage's filter follows: beauty on is not the identity.
        EXPECT_EQ(looks->colorFilter(model).isIdentity(), before);
    }
    EXPECT_EQ(changes, 2);
}

}  // namespace
