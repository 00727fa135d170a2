/*
 * Keeps the root widget on the page the state picks. Model changes and authentication news both
 * end in refresh(), which applies the theme, asks the state for the home page, raises that page's
 * widget and then clears up after the page it left. Widgets are built on first need and held in
 * m_pages, which has to list the same pages as the stack.
 */
#include "app/start/studio_app_view.h"

#include <QLocale>
#include <QStackedLayout>

#include "app/core/call_actions.h"
#include "app/core/studio_model.h"
#include "app/start/start_log.h"
#include "app/start/studio_app_state.h"
#include "app/start/waiting_page.h"
#include "platform/util/detached_task.h"

namespace velmarine::start {

StudioAppView::StudioAppView(std::shared_ptr<const cloud::CloudApp> cloudApp, StudioAppServices services,
                             QWidget *parent)
    : QWidget(parent)
    , m_state(std::make_unique<StudioAppState>(std::move(cloudApp), std::move(services)))
{
    setObjectName(QStringLiteral("studioApp"));
    setWindowTitle(QStringLiteral("Velmarine"));
    setLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    m_stack = new QStackedLayout(this);
    connect(&m_state->model(), &core::StudioModel::changed, this, &StudioAppView::refresh);
    connect(m_state.get(), &StudioAppState::authStateChanged, this, &StudioAppView::refresh);
    // Neither signal need have fired yet, so the first page and theme are set here.
    refresh();
}

// Left to Qt, the pages would go in the QWidget destructor, which runs after the member m_state is
// already destroyed. Hence the deletion by hand.
StudioAppView::~StudioAppView()
{
    // Pages read the model and the session: they go before the state does.
    for (auto &[kind, widget] : m_pages)
        delete widget;
    m_pages.clear();
    m_state.reset();
}

QWidget *StudioAppView::currentPageWidget() const
{
    const auto found = m_pages.find(m_current);
    return found == m_pages.end() ? nullptr : found->second;
}

void StudioAppView::refresh()
{
    const bool dark = m_state->model().settings().darkMode();
    // m_themeDark starts empty and so differs from both true and false: the first refresh applies
    // the theme even in light mode.
    if (m_themeDark != dark) {
        m_themeDark = dark;
        if (m_state->services().applyTheme)
            m_state->services().applyTheme(this, dark);
    }
    const HomePage previous = m_current;
    m_current = m_state->home();
    // The new page is raised before the old one is dropped, so the stack does not pick a
    // substitute by itself.
    m_stack->setCurrentWidget(page(m_current));
    if (m_current != HomePage::signIn)
        dropPage(HomePage::signIn);
    // Only the step away from the studio counts. Further refreshes on the sign-in page have signIn
    // as previous and do not end the call again.
    if (previous == HomePage::studio && m_current != HomePage::studio)
        endCallBehindTheGate();
}

void StudioAppView::endCallBehindTheGate()
{
    // Signed out or deleted: the camera, the microphone and the call must not go
    // on behind the sign-in screen. The session saves a running recording
    // before it ends the call.
    core::StudioSessionInterface *session = m_state->session();
    core::CallActions *call = session ? session->callActions() : nullptr;
    if (!call)
        return;
    qCInfo(lcStart) << "Left the studio page: ending the call";
    util::startDetached(call->endCall(), QStringLiteral("Ending the call behind the gate"));
}

void StudioAppView::dropPage(HomePage kind)
{
    const auto found = m_pages.find(kind);
    if (found == m_pages.end())
        return;
    QWidget *widget = found->second;
    // Out of the map at once, so the next page() call builds a new widget and not one awaiting
    // deletion.
    m_pages.erase(found);
    m_stack->removeWidget(widget);
    // Later: the page may be the sender of the news that got us here.
    widget->deleteLater();
}

QWidget *StudioAppView::page(HomePage kind)
{
    if (const auto found = m_pages.find(kind); found != m_pages.end())
        return found->second;
    const StudioAppServices &services = m_state->services();
    QWidget *widget = nullptr;
    switch (kind) {
    case HomePage::waiting:
        widget = new WaitingPage;
        break;
    case HomePage::signIn:
        widget = services.makeSignInPage(*m_state);
        break;
    case HomePage::studio:
        widget = services.makeStudioPage(*m_state);
        break;
    }
    m_pages[kind] = widget;
    m_stack->addWidget(widget);
    return widget;
}

}  // namespace velmarine::start
