/*
 * Builds the bottom bar's buttons, turns their clicks into actions on the model and the session,
 * and shows the results through the overlay host. State flows one way: a click only starts an
 * action, the changed signals then lead to refresh(), and refresh() reads the current values and
 * updates the buttons. Slow actions run as detached coroutines that can outlast the bar, so they
 * hold guarded pointers across each wait. Questions, snack bars and the More sheet need an overlay
 * host, and are skipped when none is found.
 */
#include "app/studio/control_bar/control_bar.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include "app/core/studio_model.h"
#include "app/invite/invite_guest_dialog.h"
#include "app/studio/control_bar/control_bar_rules.h"
#include "app/studio/control_bar/control_bar_style.h"
#include "app/studio/control_bar/more_sheet.h"
#include "app/studio/control_bar/record_button.h"
#include "app/studio/control_bar/recording_problem_dialog.h"
#include "app/ui/controls/action_tile.h"
#include "app/ui/controls/circle_action_button.h"
#include "app/ui/overlay/app_dialog.h"
#include "app/ui/overlay/overlay_host.h"
#include "app/ui/theme/app_palette.h"
#include "platform/util/detached_task.h"

namespace velmarine::studio {

namespace style = control_bar_style;

namespace {

// The tile is made without a parent; Qt gives it one when its layout is joined to the row of the
// content widget.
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

// The visible label may hold a line break to fit the disc, so the name for screen readers is
// passed separately, as in "End\ncall" and "End call".
ui::CircleActionButton *makeCircleButton(const ui::circle_action_button_style::Style &buttonStyle, const QString &icon,
                                         const QString &label, const QString &name, const QString &accessibleName)
{
    auto *button = new ui::CircleActionButton(buttonStyle, icon, label);
    button->setObjectName(name);
    button->setAccessibleName(accessibleName);
    return button;
}

}  // namespace

// The call and the recording may be null, and they are held as guarded pointers because the bar
// does not own them. The model is held by reference and has to outlive the bar.
ControlBar::ControlBar(core::StudioModel &model, core::CallActions *call, core::RecordingActions *recording,
                       QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_call(call)
    , m_recording(recording)
    , m_record(new RecordButton)
    , m_endCall(makeCircleButton(style::kEndCallButton, QStringLiteral("call_end"), QStringLiteral("End\ncall"),
                                 QStringLiteral("endCallButton"), QStringLiteral("End call")))
    , m_nextSpeaker(makeCircleButton(style::kNextSpeakerButton, QStringLiteral("skip_next"),
                                     QStringLiteral("Next\nspeaker"), QStringLiteral("nextSpeakerButton"),
                                     QStringLiteral("Next speaker")))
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
    // The cap is on an inner widget so that the strip itself can still span the page: in a bar
    // 1000 wide the paddings leave 976, of which the content takes at most 820.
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
    // Equal stretch factors keep the two toggles the same width whatever their labels say.
    toggles->addWidget(m_camera, 1);
    toggles->addWidget(m_mic, 1);
    tiles->addLayout(toggles);
    tiles->addWidget(m_more);
    row->addLayout(tiles, 1);

    auto *strip = new QHBoxLayout(this);
    strip->setContentsMargins(style::kPaddingH, style::kPaddingV, style::kPaddingH, style::kPaddingV);
    strip->addWidget(content);

    // The click does not touch the button's look. That changes in refresh(), once the model's
    // recording clock runs or stops, so a recording that fails to start is not shown as running.
    connect(m_record, &QAbstractButton::clicked, this, [this] {
        if (m_recording)
            util::startDetached(m_recording->toggleRecording(), QStringLiteral("Record"));
    });
    connect(m_endCall, &QAbstractButton::clicked, this,
            [this] { util::startDetached(confirmEndCall(), QStringLiteral("End call")); });
    connect(m_camera, &QAbstractButton::clicked, this,
            [this] { util::startDetached(onCameraButton(), QStringLiteral("Camera")); });
    connect(m_mic, &QAbstractButton::clicked, this, [this] { m_model.toggleMicrophone(); });
    // The teleprompter is looked up at the click, so setTeleprompter() can swap it without
    // connecting the button again.
    connect(m_nextSpeaker, &QAbstractButton::clicked, this, [this] {
        if (m_teleprompter)
            m_teleprompter->nextSpeaker();
    });
    connect(m_more, &QAbstractButton::clicked, this, &ControlBar::openMoreSheet);

    // The bar is the receiver of these connections, so Qt drops them when the bar is destroyed.
    connect(&m_model, &core::StudioModel::changed, this, &ControlBar::refresh);
    if (call) {
        connect(call, &core::CallActions::changed, this, &ControlBar::refresh);
        connect(call, &core::CallActions::notice, this, &ControlBar::showNotice);
    }
    if (recording) {
        connect(recording, &core::RecordingActions::changed, this, &ControlBar::refresh);
        connect(recording, &core::RecordingActions::stopped, this, &ControlBar::showRecordingOutcome);
        connect(recording, &core::RecordingActions::notice, this, &ControlBar::showNotice);
    }
    // No signal has arrived yet, so the first state has to be read by hand.
    refresh();
}

void ControlBar::setTeleprompter(core::TeleprompterControls *teleprompter)
{
    if (m_teleprompter == teleprompter)
        return;
    // Cuts each connection from the old teleprompter to this bar; otherwise its changes would go
    // on refreshing a bar that no longer shows it.
    if (m_teleprompter)
        disconnect(m_teleprompter, nullptr, this, nullptr);
    m_teleprompter = teleprompter;
    if (teleprompter)
        connect(teleprompter, &core::TeleprompterControls::changed, this, &ControlBar::refresh);
    refresh();
}

// Reads everything afresh and keeps no earlier state, so it can be called at any time, in any
// order of signals and more than once.
void ControlBar::refresh()
{
    const core::StudioModel &model = m_model;
    m_record->setRecording(model.recordingClock().running());
    // A missing session counts as no call, which leaves the button disabled.
    m_endCall->setEnabled(m_call && m_call->inCall());
    m_nextSpeaker->setVisible(m_teleprompter && m_teleprompter->teleprompterShown());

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
    // The coroutine can resume after the bar is deleted, and this pointer is how it finds out.
    QPointer<ControlBar> self(this);
    // A copy: the bar may go while the session works.
    const QPointer<core::CallActions> call = m_call;
    if (call)
        co_await call->toggleCamera();
    // Must come before any use of a member: with the bar gone, m_model and this are no longer
    // valid. A bar without a session also ends here, with no message.
    if (!self || !call)
        co_return;
    // Read only after the toggle has finished, so the text and the camera state belong to this
    // click and not to the one before.
    const std::optional<QString> message = cameraHint(call->statusText(), call->cameras(), m_model.cameraOn());
    if (!message)
        co_return;
    if (ui::OverlayHost *host = ui::OverlayHost::of(this))
        host->showSnackBar(ui::SnackBar(*message));
}

QCoro::Task<> ControlBar::confirmEndCall()
{
    // Without a host the question cannot be asked, so the call goes on rather than ending
    // unconfirmed.
    if (!m_call || !m_call->inCall() || !ui::OverlayHost::of(this))
        co_return;
    auto *dialog = ui::AppDialog::create(this);
    dialog->setTitle(QStringLiteral("End the call?"));
    // The text is fixed when the dialog opens; a recording that starts or stops while it is open
    // does not change it.
    dialog->setMessage(endCallMessage(m_model.recordingClock().running()));
    dialog->addCloseAction(QStringLiteral("Cancel"), false);
    dialog->addCloseAction(QStringLiteral("End call"), true);
    // Copied now: the bar may be gone when the answer comes.
    const QPointer<core::CallActions> call = m_call;
    // From here on only the local copies are used, which live in the coroutine's frame, so no
    // check on the bar itself is needed.
    const QVariant answer = co_await dialog->open();
    // A dismissal answers nothing, which counts as no.
    if (answer.toBool() && call)
        co_await call->endCall();
}

void ControlBar::openMoreSheet()
{
    if (!ui::OverlayHost::of(this))
        return;
    // The sheet's invite callback captures the model by reference instead of the bar, so it does
    // not depend on the bar but does need the model to be alive when the row is clicked.
    core::StudioModel &model = m_model;
    MoreSheet::open(this, m_call, m_beauty, [&model](QWidget *context) { invite::openInviteDialog(context, model); });
}

void ControlBar::showRecordingOutcome(const core::RecordingStopOutcome &outcome)
{
    ui::OverlayHost *overlays = ui::OverlayHost::of(this);
    if (!overlays)
        return;
    // A failed save gets a dialog, which stays until it is answered, and returns early so that
    // Share is not offered for it.
    if (!outcome.saved) {
        buildRecordingProblemDialog(overlays, outcome.message)->open();
        return;
    }
    // The Share action can be pressed after the bar is gone, so it captures a guarded pointer to
    // the recordings and not the bar.
    const QPointer<core::RecordingActions> recording = m_recording;
    overlays->showSnackBar(ui::SnackBar(outcome.message, ui::SnackBar::kRecordingResultDuration)
                               .withAction(QStringLiteral("Share"), [recording] {
                                   if (recording)
                                       util::startDetached(recording->shareLastRecording(),
                                                           QStringLiteral("VLREC share"));
                               }));
}

void ControlBar::showNotice(const QString &message)
{
    if (ui::OverlayHost *overlays = ui::OverlayHost::of(this))
        overlays->showSnackBar(ui::SnackBar(message));
}

void ControlBar::paintEvent(QPaintEvent *)
{
    // Looked up at each paint, so a repaint after a theme change picks up the new colours.
    const ui::AppPalette palette = ui::AppPalette::of(this);
    QPainter painter(this);
    painter.fillRect(rect(), palette.controlBarFill);
    // Drawn after the fill, which would otherwise cover the line.
    painter.fillRect(QRectF(0, 0, width(), style::kTopBorder), palette.border);
}

}  // namespace velmarine::studio
