#pragma once

#include <QWidget>

#include <memory>

#include "app/looks/design_tab.h"

class QLineEdit;
class QScrollArea;
class QVBoxLayout;

namespace velmarine::core {
class BeautySwitch;
class StageFrameSource;
class StageLooks;
class StudioModel;
class StudioSessionInterface;
}  // namespace velmarine::core

namespace velmarine::looks {
class DesignPanel;
class StudioLooks;
}  // namespace velmarine::looks

namespace velmarine::prompter {
class SavedScripts;
class Teleprompter;
}  // namespace velmarine::prompter

namespace velmarine::studio {

class ControlBar;
class StudioBody;
class StudioTopBar;

// The studio page: the top bar, the body with the stage, the side column and
// the control bar, each holding the session's parts it shows and refreshing
// itself in place. It hands the stage to the recordings when it is built, and
// keeps the join field's editor for its whole life. From a width of 980 the
// side column stands beside the body.
class StudioPage final : public QWidget
{
    Q_OBJECT

public:
    // session: a null one leaves the page without a call, pictures or
    // recordings (nobody in a panel, actions do nothing). looks: what the
    // stage draws of the look, and beauty what the More sheet flips; without
    // them, the plain studio look.
    StudioPage(core::StudioModel &model, core::StudioSessionInterface *session, QWidget *parent = nullptr);
    StudioPage(core::StudioModel &model, core::StudioSessionInterface *session,
               std::shared_ptr<const core::StageLooks> looks, std::shared_ptr<core::BeautySwitch> beauty,
               QWidget *parent = nullptr);
    ~StudioPage() override;

    core::StudioModel &model() const { return m_model; }
    QLineEdit *codeController() const { return m_codeController; }
    // The stage's capture boundary as the recordings take their frames from it.
    core::StageFrameSource *stageFrames() const { return m_stageFrames; }

    bool isWide() const { return m_wide; }
    StudioTopBar *topBar() const { return m_topBar; }
    StudioBody *body() const { return m_body; }
    QWidget *sidePanel() const;
    ControlBar *controlBar() const { return m_controlBar; }
    prompter::Teleprompter *teleprompter() const { return m_teleprompter; }
    prompter::SavedScripts *savedScripts() const { return m_savedScripts; }

    // Puts a full-width strip between the top bar and the body (the "What's new" banner).
    void placeBelowTopBar(QWidget *strip);

    // The design panel of these looks in the side column, on its lower-thirds
    // tab; the look sheet opens over the same looks.
    void placeDesignPanel(std::shared_ptr<looks::StudioLooks> looks);
    looks::DesignPanel *designPanel() const { return m_designPanel; }
    // The look sheet on the given tab; nothing before the design panel is placed.
    void openLookSheet(looks::DesignTab tab);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    core::StudioModel &m_model;
    QLineEdit *m_codeController;
    QVBoxLayout *m_column = nullptr;
    StudioTopBar *m_topBar = nullptr;
    StudioBody *m_body = nullptr;
    QScrollArea *m_side = nullptr;
    std::shared_ptr<looks::StudioLooks> m_looks;
    looks::DesignPanel *m_designPanel = nullptr;
    ControlBar *m_controlBar = nullptr;
    prompter::Teleprompter *m_teleprompter = nullptr;
    prompter::SavedScripts *m_savedScripts = nullptr;
    core::StageFrameSource *m_stageFrames = nullptr;
    bool m_wide = false;
};

}  // namespace velmarine::studio
