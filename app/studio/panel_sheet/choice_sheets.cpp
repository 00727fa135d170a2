/*
 * Offers two pick-one sheets, for the video's shape and for the number of panels, on top of one
 * shared builder. Each opener reads the model's present value to mark a row, pairs every row with
 * an action, and hands the list to openChoiceSheet(). That function makes the rows and connects
 * their clicks. The actions hold a guarded pointer to the model, so a click that comes after the
 * model is gone changes nothing.
 */
#include "app/studio/panel_sheet/choice_sheets.h"

#include <QPointer>

#include "app/core/studio_model.h"
#include "app/ui/controls/option_row.h"
#include "app/ui/overlay/bottom_sheet.h"
#include "app/ui/overlay/overlay_host.h"
#include "app/ui/overlay/overlay_route.h"
#include "app/ui/overlay/sheet_body.h"

namespace velmarine::studio {

namespace {

// One row of a sheet: what it shows, whether it is marked as current, and what a click on it runs.
// The action is called without a check, so it must not be empty.
struct Choice
{
    QString icon;
    QString title;
    QString subtitle;
    bool selected;
    std::function<void()> choose;
};

// The sheet's rows close it before their choice runs, so the stage changes
// under no open sheet.
ui::BottomSheet *openChoiceSheet(QWidget *context, const QString &title, const QList<Choice> &choices)
{
    // Tested before any row is created, so nothing is left without an owner. The openers pass the
    // null on, and their callers have to expect it.
    if (!context || !ui::OverlayHost::of(context))
        return nullptr;
    QList<QWidget *> rows;
    for (const Choice &choice : choices) {
        auto *row = new ui::OptionRow(choice.icon, choice.title, choice.subtitle, choice.selected);
        // The action is copied into the connection because the list of choices belongs to the
        // caller and may be gone by the time of a click.
        QObject::connect(row, &QAbstractButton::clicked, row, [row, choose = choice.choose] {
            ui::closeCurrentRoute(row);
            choose();
        });
        rows.append(row);
    }
    ui::SheetOptions options;
    options.scrollControlled = false;
    return ui::BottomSheet::open(context, ui::buildSheetHeader(title, rows), options);
}

}  // namespace

ui::BottomSheet *openVideoShapeSheet(QWidget *context, core::StudioModel &model)
{
    // Read once at opening; the mark does not follow later changes of the model.
    const core::StudioAspectRatio ratio = model.stage().aspectRatio();
    const QPointer<core::StudioModel> target(&model);
    // Works in two steps: called with a ratio, it returns an action without arguments that
    // remembers that ratio and the guarded model pointer.
    const auto chooser = [target](core::StudioAspectRatio choice) {
        return [target, choice] {
            if (target)
                target->stage().setAspectRatio(choice);
        };
    };
    return openChoiceSheet(
        context, QStringLiteral("Video shape"),
        {
            {QStringLiteral("crop_16_9"), QStringLiteral("16:9 Landscape"), QStringLiteral("YouTube, Zoom, desktop"),
             ratio == core::StudioAspectRatio::landscape16x9, chooser(core::StudioAspectRatio::landscape16x9)},
            {QStringLiteral("crop_portrait"), QStringLiteral("9:16 Vertical"), QStringLiteral("Reels, Shorts, TikTok"),
             ratio == core::StudioAspectRatio::vertical9x16, chooser(core::StudioAspectRatio::vertical9x16)},
        });
}

ui::BottomSheet *openPeopleSheet(QWidget *context, core::StudioModel &model)
{
    const QPointer<core::StudioModel> target(&model);
    QList<Choice> choices;
    // Counts from 1, so no row offers zero panels; a maximum of 4 would give the rows 1 to 4. Each
    // action captures its own n by value.
    for (int n = 1; n <= core::StageLayout::kMaxPanels; ++n) {
        // The number and one blank, as the row title reads.
        choices.append({QStringLiteral("grid_view"), QStringLiteral("%1 ").arg(n), QStringLiteral("Panels on screen"),
                        n == model.stage().panelCount(), [target, n] {
                            if (target)
                                target->stage().choosePanelCount(n);
                        }});
    }
    return openChoiceSheet(context, QStringLiteral("How many people?"), choices);
}

}  // namespace velmarine::studio
