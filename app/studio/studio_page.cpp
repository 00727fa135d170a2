/*
 * Builds the studio page once, in the constructor, by handing the model, the session's parts and
 * the looks to a top bar, a scrolling body, a side column and a control bar. A null session
 * becomes null call, picture and recording parts, which are passed on as they are. The design
 * panel comes later through placeDesignPanel; until then the side column holds an empty widget and
 * openLookSheet does nothing. Each resize picks the wide or the narrow layout for the side column
 * and the body together.
 */
#include "app/studio/studio_page.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "app/core/panel_pictures.h"
#include "app/core/plain_stage_looks.h"
#include "app/core/recording_actions.h"
#include "app/core/studio_model.h"
#include "app/core/studio_session_interface.h"
#include "app/looks/design_panel/design_panel.h"
#include "app/looks/design_panel/look_sheet.h"
#include "app/looks/studio_looks.h"
#include "app/prompter/saved_scripts.h"
#include "app/prompter/script_editor_sheet.h"
#include "app/prompter/teleprompter.h"
#include "app/prompter/teleprompter_panel.h"
#include "app/studio/carousel/quick_settings_carousel.h"
#include "app/studio/control_bar/control_bar.h"
#include "app/studio/panel_sheet/choice_sheets.h"
#include "app/studio/panel_sheet/panel_sheet.h"
#include "app/studio/stage/stage_frames.h"
#include "app/studio/stage/stage_preview.h"
#include "app/studio/studio_body.h"
#include "app/studio/studio_screen_rules.h"
#include "app/studio/studio_screen_style.h"
#include "app/studio/studio_top_bar.h"
#include "app/ui/controls/backdrop.h"
#include "app/ui/controls/glass_panel.h"
#include "app/ui/controls/thin_scroll_bar_style.h"
#include "app/ui/overlay/overlay_host.h"

namespace velmarine::studio {

using namespace studio_screen_style;

StudioPage::StudioPage(core::StudioModel &model, core::StudioSessionInterface *session, QWidget *parent)
    : StudioPage(model, session, std::make_shared<core::PlainStageLooks>(), nullptr, parent)
{
}

StudioPage::StudioPage(core::StudioModel &model, core::StudioSessionInterface *session,
                       std::shared_ptr<const core::StageLooks> looks, std::shared_ptr<core::BeautySwitch> beauty,
                       QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_codeController(new QLineEdit)
{
    setObjectName(QStringLiteral("studioPage"));
    setMinimumSize(kMinimumPageSize);
    core::CallActions *call = session ? session->callActions() : nullptr;
    core::PanelPictures *pictures = session ? session->panelPictures() : nullptr;
    core::RecordingActions *recording = session ? session->recordingActions() : nullptr;

    auto *content = new QWidget;
    auto *column = m_column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_topBar = new StudioTopBar(model, m_codeController, call);
    column->addWidget(m_topBar);

    auto *bodyArea = new QHBoxLayout;
    bodyArea->setContentsMargins(0, 0, 0, 0);
    bodyArea->setSpacing(0);
    // The carousel's look cards read the studio's look, when the stage shows it.
    const auto *studioLooks = dynamic_cast<const looks::StudioLooks *>(looks.get());
    // The cast has to read looks before the next line moves it into the body. It gives null for
    // looks of another kind, and the QPointer turns null if the looks model is destroyed, so a
    // carousel made later gets null and not a dangling pointer.
    const QPointer<const looks::LooksModel> lookModel = studioLooks ? &studioLooks->model() : nullptr;
    m_body = new StudioBody(model, std::move(looks), call, pictures, recording);
    // The body runs this factory again each time it narrows, so it has to be callable many times.
    // The actions read m_body when they are triggered, not when the factory is set.
    m_body->setCarouselFactory([this, lookModel] {
        QuickSettingsActions actions;
        actions.onPeople = [this] { openPeopleSheet(m_body, m_model); };
        actions.onShape = [this] { openVideoShapeSheet(m_body, m_model); };
        actions.openLook = [this](looks::DesignTab tab) { openLookSheet(tab); };
        return new QuickSettingsCarousel(m_model, lookModel, std::move(actions));
    });
    bodyArea->addWidget(m_body, 1);
    // A tap on a panel opens its sheet over the body, with who stands where now.
    const QPointer<core::PanelPictures> panels(pictures);
    // hasSession remembers whether there were pictures when the page was built. A null panels
    // alone cannot tell the two cases apart: a page built without pictures still opens the sheet
    // on a tap, while one whose pictures have since been destroyed ignores it.
    connect(m_body->stage(), &StagePreview::panelTapped, this, [this, panels, hasSession = pictures != nullptr](int i) {
        if (hasSession && !panels)
            return;  // the session's parts went before the page
        openPanelSheet(m_body, m_model, i, SlotMoveActions::of(panels, m_model.stage().mySlot()));
    });

    // The side column beside a wide body; the design panel comes with the looks.
    auto *sideHolder = new ui::GlassPanel(new QWidget, 24);
    sideHolder->setShadow(true);
    m_side = new QScrollArea;
    m_side->setObjectName(QStringLiteral("designColumn"));
    m_side->setFixedWidth(kSidePanelWidth);
    m_side->setFrameShape(QFrame::NoFrame);
    m_side->setFocusPolicy(Qt::NoFocus);  // its controls take the focus, not the area
    // The holder follows the viewport's size. With the horizontal bar off, content whose minimum
    // width exceeds the column would be cut off with no bar to reach it.
    m_side->setWidgetResizable(true);
    m_side->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_side->verticalScrollBar()->setStyleSheet(QString::fromLatin1(ui::kThinScrollBarStyle));
    m_side->viewport()->setAutoFillBackground(false);
    m_side->setWidget(sideHolder);
    bodyArea->addWidget(m_side);
    column->addLayout(bodyArea, 1);

    m_controlBar = new ControlBar(model, call, recording);
    m_controlBar->setBeautySwitch(std::move(beauty));
    column->addWidget(m_controlBar);

    // The teleprompter's panel lies below the stage, outside its capture boundary.
    m_teleprompter = new prompter::Teleprompter(model.stage(), {}, this);
    auto *teleprompterPanel = new prompter::TeleprompterPanel(*m_teleprompter, model);
    m_body->setTeleprompter(m_teleprompter, teleprompterPanel);
    m_controlBar->setTeleprompter(m_teleprompter);
    m_savedScripts = new prompter::SavedScripts(model.settings().preferenceFilePath(), this);
    m_savedScripts->loadSavedScripts();
    // The panel is both the sender and a captured raw pointer, so this cannot run once the panel
    // is gone. Having the page as context also ends the connection when the page is destroyed.
    connect(teleprompterPanel, &prompter::TeleprompterPanel::editScriptRequested, this, [this, teleprompterPanel] {
        prompter::openScriptEditor(teleprompterPanel, *m_teleprompter, *m_savedScripts);
    });

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ui::buildAppBackdrop(content));

    // The frames go with the stage; the recordings then capture nothing.
    m_stageFrames = new StageFrames(m_body->stage()->captureBoundary());
    // The frames are made with or without recordings, so stageFrames() does not depend on a
    // session. The capture boundary comes from the stage, which is why the body has to be built
    // first.
    if (recording)
        recording->setStageFrames(m_stageFrames);
    // No resize event has arrived yet, so the layout is chosen here from the current width. The
    // handler never reads its event, which makes null acceptable, but it does use m_side and
    // m_body, so this call has to follow their creation.
    resizeEvent(nullptr);
}

StudioPage::~StudioPage() = default;

void StudioPage::placeBelowTopBar(QWidget *strip)
{
    // The top bar is at index 0 as built, so the strip goes in at 1. A second strip would also go
    // in at 1 and push the earlier one down.
    m_column->insertWidget(m_column->indexOf(m_topBar) + 1, strip);
}

// looks must not be null, because its model is read right away. m_looks shares ownership, which
// keeps that model alive for the panel and for the sheets opened later.
void StudioPage::placeDesignPanel(std::shared_ptr<looks::StudioLooks> looks)
{
    m_looks = std::move(looks);
    m_designPanel = new looks::DesignPanel(m_model, m_looks->model(), looks::DesignTab::lowerThirds, false);
    // The cast is unchecked and holds because the constructor gives m_side a GlassPanel as its
    // widget. Putting another widget there means changing this line too.
    auto *glass = static_cast<ui::GlassPanel *>(m_side->widget());
    // Room inside the rounded outline, so no tab or switch meets a corner.
    glass->setPadding(kSidePanelPadding);
    glass->setChild(m_designPanel);
}

void StudioPage::openLookSheet(looks::DesignTab tab)
{
    if (m_looks)
        looks::openLookSheet(this, m_model, m_looks->model(), tab);
}

QWidget *StudioPage::sidePanel() const
{
    // The conversion to QWidget needs the full QScrollArea type, which the header only forward
    // declares.
    return m_side;
}

void StudioPage::showEvent(QShowEvent *)
{
    // Snack bars (a saved recording, a camera hint) never cover End call or More.
    if (ui::OverlayHost *overlays = ui::OverlayHost::of(this))
        overlays->keepSnackBarsAbove(m_controlBar);
}

// The page's own width decides, not the body's. Showing the side column narrows the body but not
// the page, so the choice cannot flip back and forth: 979 is narrow, 980 is wide.
void StudioPage::resizeEvent(QResizeEvent *)
{
    m_wide = isWideStudio(width());
    m_side->setVisible(m_wide);
    m_body->setWide(m_wide);
}

}  // namespace velmarine::studio
