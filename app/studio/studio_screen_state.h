#pragma once

#include <QPointer>
#include <QScrollArea>
#include <QWidget>

#include <QCoroTask>

#include <array>

#include "app/studio/studio_screen.h"
#include "app/studio/studio_screen_seams.h"
#include "app/studio/widget_key.h"

class QLineEdit;

namespace velmarine::core {
class AuthStateSource;
class StudioModel;
class StudioSessionInterface;
}  // namespace velmarine::core

namespace velmarine::studio {

class StudioBody;
class StudioTopBar;

// The studio page. It keeps, for its whole life, the keys by which other parts
// find the stage's capture boundary, its four panel cells and the teleprompter,
// and the join field's editor. Every session notification makes a new
// StudioScreen; every model notification refreshes the page in place. From a
// width of 980 the design panel's column stands beside the body.
class StudioScreenState final : public QWidget
{
    Q_OBJECT

public:
    StudioScreenState(core::StudioModel &model, core::StudioSessionInterface *session, core::AuthStateSource *auth,
                      StudioScreenSeams seams = {}, QWidget *parent = nullptr);
    ~StudioScreenState() override;

    core::StudioModel &model() const { return m_model; }
    // The newest values of the session.
    const StudioScreen &screen() const { return m_screen; }

    const WidgetKey &captureKey() const { return m_captureKey; }
    const std::array<WidgetKey, 4> &panelKeys() const { return m_panelKeys; }
    const WidgetKey &teleprompterKey() const { return m_teleprompterKey; }
    QLineEdit *codeController() const { return m_codeController; }

    // The record button's action: the newest screen's record action with the
    // stage's capture key and this page as the context.
    QCoro::Task<> toggleRecording();

    bool isWide() const { return m_wide; }
    StudioTopBar *topBar() const { return m_topBar; }
    StudioBody *body() const { return m_body; }
    QWidget *sidePanel() const { return m_side; }

signals:
    // The page has read the model and the newest screen again; views outside
    // the top bar and the body (the control bar) refresh on it.
    void refreshed();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void onSessionChanged();
    void refresh();
    void join(const QString &code);

    core::StudioModel &m_model;
    QPointer<core::StudioSessionInterface> m_session;
    core::AuthStateSource *m_auth;
    StudioScreen m_screen;
    const WidgetKey m_captureKey;
    const std::array<WidgetKey, 4> m_panelKeys;
    const WidgetKey m_teleprompterKey;
    QLineEdit *m_codeController;
    StudioScreenSeams m_seams;
    StudioTopBar *m_topBar = nullptr;
    StudioBody *m_body = nullptr;
    QScrollArea *m_side = nullptr;
    bool m_wide = false;
};

}  // namespace velmarine::studio
