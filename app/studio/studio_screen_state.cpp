/*
 * Runs the studio page on snapshots of the session. A session change builds a new StudioScreen and
 * then refreshes; a model change only refreshes. A refresh updates the top bar and the body first
 * and then emits refreshed, so views listening to the signal come last. Optional views and actions
 * arrive through the seams, and the ones used here are checked before they are called.
 */
#include "app/studio/studio_screen_state.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QVBoxLayout>

#include "app/core/studio_model.h"
#include "app/core/studio_session_interface.h"
#include "app/studio/studio_body.h"
#include "app/studio/studio_screen_rules.h"
#include "app/studio/studio_screen_style.h"
#include "app/studio/studio_top_bar.h"
#include "app/ui/controls/app_backdrop.h"
#include "app/ui/controls/glass_panel.h"
#include "platform/util/detached_task.h"

namespace velmarine::studio {

using namespace studio_screen_style;

StudioScreenState::StudioScreenState(core::StudioModel &model, core::StudioSessionInterface *session,
                                     core::AuthStateSource *auth, StudioScreenSeams seams, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_session(session)
    , m_auth(auth)
    , m_screen(buildStudioScreen(model, session, auth))
    , m_codeController(new QLineEdit)
    , m_seams(std::move(seams))
{
    setObjectName(QStringLiteral("studioPage"));

    auto *content = new QWidget;
    auto *column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_topBar = new StudioTopBar(
        model, m_codeController, [this](const QString &code) { join(code); },
        [this, open = m_seams.openSettingsSheet] {
            // m_topBar is read when the callback runs, because it is not yet assigned while this
            // lambda is being made.
            if (open)
                open(m_topBar, m_model, m_auth);
        });
    column->addWidget(m_topBar);
    // The view factories get a page that is still being built. At this point screen() and topBar()
    // are ready, but body() and sidePanel() are still null.
    if (m_seams.makeWhatsNewBanner)
        column->addWidget(m_seams.makeWhatsNewBanner(*this));

    auto *bodyArea = new QHBoxLayout;
    bodyArea->setContentsMargins(0, 0, 0, 0);
    bodyArea->setSpacing(0);
    m_body = new StudioBody(*this, m_seams);
    bodyArea->addWidget(m_body, 1);

    // The design panel's column; the panel itself is plugged in by the looks.
    auto *designHolder = new ui::GlassPanel(m_seams.makeDesignPanel ? m_seams.makeDesignPanel(*this) : new QWidget, 24);
    designHolder->setShadow(true);
    m_side = new QScrollArea;
    m_side->setObjectName(QStringLiteral("designColumn"));
    m_side->setFixedWidth(kSidePanelWidth);
    m_side->setFrameShape(QFrame::NoFrame);
    m_side->setWidgetResizable(true);
    m_side->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_side->viewport()->setAutoFillBackground(false);
    m_side->setWidget(designHolder);
    bodyArea->addWidget(m_side);
    column->addLayout(bodyArea, 1);

    if (m_seams.makeControlBar)
        column->addWidget(m_seams.makeControlBar(*this));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(ui::buildAppBackdrop(content));

    // Connected after the views exist, because refresh uses m_topBar and m_body without checking
    // them.
    connect(&m_model, &core::StudioModel::changed, this, &StudioScreenState::refresh);
    if (session)
        connect(session, &core::StudioSessionInterface::changed, this, &StudioScreenState::onSessionChanged);
    // Sets the first layout from the current width, before any resize event. The handler ignores
    // its argument, so null will do.
    resizeEvent(nullptr);
    refresh();
}

StudioScreenState::~StudioScreenState() = default;

void StudioScreenState::onSessionChanged()
{
    // Replaces values and callbacks together, before the views read them. If the session is gone,
    // the QPointer passes null and the new screen has the values of a page without a session.
    m_screen = buildStudioScreen(m_model, m_session, m_auth);
    refresh();
}

void StudioScreenState::refresh()
{
    m_topBar->refresh();
    m_body->refresh();
    emit refreshed();
}

void StudioScreenState::join(const QString &code)
{
    // The task runs on detached, so join returns without waiting and its caller learns no result.
    if (m_screen.onJoin)
        util::startDetached(m_screen.onJoin(code), QStringLiteral("Join"));
}

QCoro::Task<> StudioScreenState::toggleRecording()
{
    // A copy: a new screen may replace this one while the session works.
    const auto record = m_screen.onRecord;
    // The page goes along as a QPointer, which turns null if the page is destroyed during the
    // wait. Nothing after the co_await touches the page.
    if (record)
        co_await record(m_captureKey, QPointer<QWidget>(this));
}

void StudioScreenState::resizeEvent(QResizeEvent *)
{
    // Takes the page's width, which showing or hiding the side column does not change. At 979 the
    // column is hidden and the body gets its room; at 980 it is shown.
    m_wide = isWideStudio(width());
    m_side->setVisible(m_wide);
    m_body->setWide(m_wide);
}

}  // namespace velmarine::studio
