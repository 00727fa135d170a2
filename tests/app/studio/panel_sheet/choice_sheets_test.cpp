// The "Video shape" and "How many people?" sheets: their exact rows, the
// current choice marked, and a row that closes the sheet before it chooses.
#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include "app/core/studio_model.h"
#include "app/studio/panel_sheet/choice_sheets.h"
#include "app/ui/controls/option_row.h"
#include "app/ui/overlay/bottom_sheet.h"
#include "app/ui/overlay/sheet_body.h"
#include "tests/app/ui/overlay/overlay_fixture.h"

using namespace velmarine;

namespace {

// What a row shows, as plain values, so that a whole sheet is compared in one check, order and
// number of rows included.
struct Row
{
    QString title;
    QString subtitle;
    bool selected;
    bool operator==(const Row &) const = default;
};

// GoogleTest finds this operator through the type's namespace and prints readable rows when a
// comparison fails, for example "9:16 Vertical" / "Reels, Shorts, TikTok" (selected).
std::ostream &operator<<(std::ostream &out, const Row &row)
{
    return out << '"' << row.title.toStdString() << "\" / \"" << row.subtitle.toStdString() << '"'
               << (row.selected ? " (selected)" : "");
}

class ChoiceSheetsTest : public ::testing::Test
{
protected:
    void SetUp() override { model = std::make_unique<core::StudioModel>(dir.filePath(QStringLiteral("p.json"))); }

    // Rows in the order of the sheet. The cast gives null for a row of another type, so this fits
    // only sheets made of option rows, which read() then uses unchecked.
    QList<ui::OptionRow *> rowsOf(ui::BottomSheet *sheet)
    {
        QList<ui::OptionRow *> rows;
        for (QWidget *row : qobject_cast<ui::SheetBody *>(sheet->body())->rows())
            rows.append(qobject_cast<ui::OptionRow *>(row));
        return rows;
    }
    std::vector<Row> read(ui::BottomSheet *sheet)
    {
        std::vector<Row> out;
        for (const ui::OptionRow *row : rowsOf(sheet))
            out.push_back({row->title(), row->subtitle(), row->isSelected()});
        return out;
    }

    QTemporaryDir dir;
    studio::testing::OverlayFixture fixture;
    std::unique_ptr<core::StudioModel> model;
};

TEST_F(ChoiceSheetsTest, VideoShapeOffersBothShapesAndSetsTheChosenOne)
{
    using Ratio = core::StudioAspectRatio;
    ui::BottomSheet *sheet = studio::openVideoShapeSheet(fixture.content, *model);
    ASSERT_TRUE(sheet);
    EXPECT_EQ(qobject_cast<ui::SheetBody *>(sheet->body())->title(), QStringLiteral("Video shape"));
    // A new model starts in landscape, so the first row is the marked one.
    EXPECT_EQ(read(sheet),
              (std::vector<Row>{{"16:9 Landscape", "YouTube, Zoom, desktop", true},
                                {"9:16 Vertical", "Reels, Shorts, TikTok", false}}));

    // Starts as true so that the check fails in two cases: when the sheet is still open at the
    // change, and when no change is announced at all.
    bool openAtChange = true;
    // With the sheet as context object the connection ends when the sheet is deleted, and the
    // lambda cannot use a dead pointer.
    QObject::connect(&model->stage(), &core::StageLayout::changed, sheet,
                     [&openAtChange, sheet] { openAtChange = sheet->isOpen(); });
    QTest::mouseClick(rowsOf(sheet)[1], Qt::LeftButton);
    EXPECT_EQ(model->stage().aspectRatio(), Ratio::vertical9x16);
    EXPECT_FALSE(openAtChange);
    QCoreApplication::processEvents();

    sheet = studio::openVideoShapeSheet(fixture.content, *model);
    // A newly opened sheet takes its mark from the model, so the choice made above has moved it.
    EXPECT_FALSE(read(sheet)[0].selected);
    EXPECT_TRUE(read(sheet)[1].selected);
    // Dismissed: nothing changes.
    sheet->close();
    EXPECT_EQ(model->stage().aspectRatio(), Ratio::vertical9x16);
}

TEST_F(ChoiceSheetsTest, PeopleOffersOneToFourAndChoosesThatCount)
{
    // Each count must mark its own row and no other: with 3, only the third of the four rows is
    // selected. Count 2 is covered by the clicks below.
    for (const int count : {1, 3, 4}) {
        SCOPED_TRACE(count);
        model->stage().setPanelCount(count);
        ui::BottomSheet *sheet = studio::openPeopleSheet(fixture.content, *model);
        ASSERT_TRUE(sheet);
        EXPECT_EQ(qobject_cast<ui::SheetBody *>(sheet->body())->title(), QStringLiteral("How many people?"));
        std::vector<Row> expected;
        for (int n = 1; n <= 4; ++n)
            expected.push_back({QStringLiteral("%1 ").arg(n), QStringLiteral("Panels on screen"), n == count});
        EXPECT_EQ(read(sheet), expected);
        sheet->close();
    }

    ui::BottomSheet *sheet = studio::openPeopleSheet(fixture.content, *model);
    // The loop left the count at 4, so row 1, which stands for two people, is a real change.
    QTest::mouseClick(rowsOf(sheet)[1], Qt::LeftButton);
    EXPECT_FALSE(sheet->isOpen());
    EXPECT_EQ(model->stage().panelCount(), 2);
    // The same count again is a choice too: the sheet closes, the count stays.
    sheet = studio::openPeopleSheet(fixture.content, *model);
    QTest::mouseClick(rowsOf(sheet)[1], Qt::LeftButton);
    EXPECT_FALSE(sheet->isOpen());
    EXPECT_EQ(model->stage().panelCount(), 2);
}

}  // namespace
