#pragma once

#include <QWidget>

#include <map>
#include <memory>
#include <optional>

#include "app/start/auth_gate.h"
#include "app/start/studio_app_services.h"

class QStackedLayout;

namespace velmarine::start {

class StudioAppState;

// The root view: refreshes on every model notification and on every word of
// the authentication stream, dresses itself in the model's theme and shows the
// first screen the state decides. Pages are made once and kept, so signing out
// and in again returns to the same studio page; only the sign-in page goes once
// it is left, so a typed password does not stay behind and the next one starts empty.
// Leaving the studio page ends the session's call (a running recording is
// saved first), so nothing is captured or sent behind the sign-in screen.
class StudioAppView : public QWidget
{
    Q_OBJECT

public:
    StudioAppView(std::shared_ptr<const cloud::CloudApp> cloudApp, StudioAppServices services,
                  QWidget *parent = nullptr);
    ~StudioAppView() override;

    StudioAppState &state() { return *m_state; }
    HomePage currentPage() const { return m_current; }
    QWidget *currentPageWidget() const;

private:
    void refresh();
    QWidget *page(HomePage page);
    void dropPage(HomePage page);
    void endCallBehindTheGate();

    std::unique_ptr<StudioAppState> m_state;
    QStackedLayout *m_stack = nullptr;
    std::map<HomePage, QWidget *> m_pages;
    HomePage m_current = HomePage::waiting;
    std::optional<bool> m_themeDark;
};

}  // namespace velmarine::start
