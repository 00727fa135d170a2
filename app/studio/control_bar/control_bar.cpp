#include "app/studio/control_bar/control_bar.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include "app/core/studio_model.h"
#include "app/studio/control_bar/control_bar_rules.h"
#include "app/studio/control_bar/control_bar_style.h"
#include "app/studio/control_bar/end_call_button.h"
#include "app/studio/control_bar/more_sheet.h"
#include "app/studio/control_bar/next_speaker_button.h"
#include "app/studio/control_bar/record_button.h"
#include "app/studio/studio_screen_state.h"
#include "app/ui/controls/action_tile.h"
#include "app/ui/overlay/app_dialog.h"
#include "app/ui/overlay/overlay_host.h"
#include "app/ui/theme/app_palette.h"
#include "platform/util/detached_task.h"

namespace velmarine::studio {

namespace style = control_bar_style;

namespace {

ui::ActionTile *makeStackedTile(const QString &label, const QString &icon, const QString &name)
{
    auto *tile = new ui::ActionTile(label, icon);
    tile->setObjectName(name);
    tile->setStacked(true);
    tile->setTileHeight(style::kStackedTileHeight);
    tile->setFontSize(style::kStackedTileFont);
    tile->setFillWidth(true);
    return tile;
}

}  // namespace

ControlBar::ControlBar(StudioScreenState &screen, ControlBarSeams seams, QWidget *parent)
    : QWidget(parent)
    , m_screen(screen)
    , m_seams(std::move(seams))
    , m_record(new RecordButton)
    , m_endCall(new EndCallButton)
    , m_nextSpeaker(new NextSpeakerButton)
    , m_camera(
          makeStackedTile(QStringLiteral("Start Camera"), QStringLiteral("videocam"), QStringLiteral("cameraTile")))
    , m_mic(makeStackedTile(QStringLiteral("Mic: ON"), QStringLiteral("mic"), QStringLiteral("micTile")))
    , m_more(new ui::ActionTile(QStringLiteral("More"), QStringLiteral("more_horiz")))
{
    setObjectName(QStringLiteral("controlBar"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);

    m_more->setObjectName(QStringLiteral("moreTile"));
    m_more->setFillWidth(true);
    m_more->setTileHeight(style::kMoreTileHeight);

    auto *content = new QWidget;
    content->setMaximumWidth(style::kMaxContentWidth);
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(style::kSpacing);
    row->addWidget(m_record);
    row->addWidget(m_endCall);
    row->addWidget(m_nextSpeaker);
    auto *tiles = new QVBoxLayout;
    tiles->setSpacing(style::kTileSpacing);
    auto *toggles = new QHBoxLayout;
    toggles->setSpacing(style::kTileSpacing);
    toggles->addWidget(m_camera, 1);
    toggles->addWidget(m_mic, 1);
    tiles->addLayout(toggles);
    tiles->addWidget(m_more);
    row->addLayout(tiles, 1);

    auto *strip = new QHBoxLayout(this);
    strip->setContentsMargins(style::kPaddingH, style::kPaddingV, style::kPaddingH, style::kPaddingV);
    strip->addWidget(content);

    connect(m_record, &QAbstractButton::clicked, this,
            [this] { util::startDetached(m_screen.toggleRecording(), QStringLiteral("Record")); });
    connect(m_endCall, &QAbstractButton::clicked, this,
            [this] { util::startDetached(confirmEndCall(), QStringLiteral("End call")); });
    connect(m_nextSpeaker, &QAbstractButton::clicked, this, [this] {
        if (m_seams.nextSpeaker)
            m_seams.nextSpeaker(m_screen.model());
    });
    connect(m_camera, &QAbstractButton::clicked, this,
            [this] { util::startDetached(onCameraButton(), QStringLiteral("Camera")); });
    connect(m_mic, &QAbstractButton::clicked, this, [this] { m_screen.model().toggleMicrophone(); });
    connect(m_more, &QAbstractButton::clicked, this, &ControlBar::openMoreSheet);
    connect(&m_screen, &StudioScreenState::refreshed, this, &ControlBar::refresh);
    refresh();
}

void ControlBar::refresh()
{
    const core::StudioModel &model = m_screen.model();
    m_record->setRecording(model.recording());
    m_endCall->setInCall(m_screen.screen().cameraControls.inCall);
    m_nextSpeaker->setVisible(model.teleprompterShown());

    const bool cameraOn = model.cameraOn();
    m_camera->setLabel(cameraOn ? QStringLiteral("Camera ON") : QStringLiteral("Start Camera"));
    m_camera->setSelected(cameraOn);
    const bool micOn = model.micOn();
    m_mic->setLabel(micOn ? QStringLiteral("Mic: ON") : QStringLiteral("Mic: OFF"));
    m_mic->setIconName(micOn ? QStringLiteral("mic") : QStringLiteral("mic_off"));
    m_mic->setSelected(micOn);
}

QCoro::Task<> ControlBar::onCameraButton()
{
    QPointer<ControlBar> self(this);
    // A copy: a new screen may replace this one while the session works.
    const auto toggle = m_screen.screen().onCameraToggle;
    if (toggle)
        co_await toggle();
    if (!self)
        co_return;
    const std::optional<QString> message = cameraHint(m_screen.screen().cameraControls, m_screen.model().cameraOn());
    if (!message)
        co_return;
    if (ui::OverlayHost *host = ui::OverlayHost::of(this))
        host->showSnackBar(ui::SnackBar(*message));
}

QCoro::Task<> ControlBar::confirmEndCall()
{
    if (!m_screen.screen().cameraControls.inCall || !ui::OverlayHost::of(this))
        co_return;
    auto *dialog = ui::AppDialog::create(this);
    dialog->setTitle(QStringLiteral("End the call?"));
    dialog->setMessage(endCallMessage(m_screen.model().recording()));
    dialog->addCloseAction(QStringLiteral("Cancel"), false);
    dialog->addCloseAction(QStringLiteral("End call"), true);
    // Copied now: the bar may be gone when the answer comes.
    const auto endCall = m_screen.screen().cameraControls.onEndCall;
    const QVariant answer = co_await dialog->open();
    // A dismissal answers nothing, which counts as no.
    if (answer.toBool() && endCall)
        co_await endCall();
}

void ControlBar::openMoreSheet()
{
    if (!ui::OverlayHost::of(this))
        return;
    MoreSheet::open(this, m_screen.model(), m_screen.screen().cameraControls, m_seams);
}

void ControlBar::paintEvent(QPaintEvent *)
{
    const ui::AppPalette palette = ui::AppPalette::of(this);
    QPainter painter(this);
    painter.fillRect(rect(), palette.controlBarFill);
    painter.fillRect(QRectF(0, 0, width(), style::kTopBorder), palette.border);
}

std::function<QWidget *(StudioScreenState &)> controlBarMaker(ControlBarSeams seams)
{
    return [seams = std::move(seams)](StudioScreenState &screen) -> QWidget * { return new ControlBar(screen, seams); };
}

}  // namespace velmarine::studio
