#pragma once

#include <QList>
#include <QWidget>

#include <array>

#include "app/looks/design_tab.h"

class QVBoxLayout;

namespace velmarine::core {
class StudioModel;
}

namespace velmarine::looks {

class BackgroundsTab;
class DesignTabButton;
class LightingTab;
class LooksModel;
class LowerThirdsTab;

// Where the user changes the studio's look: a row of three tabs over the
// current tab's body (lower thirds, beauty and light, backgrounds). Every
// choice acts on the models at once. The current tab changes only by a tap on
// a tab and lives as long as the panel. `compact` lays the design cards out
// as a strip (the look sheet) instead of a grid (the side panel).
class DesignPanel final : public QWidget
{
    Q_OBJECT

public:
    DesignPanel(core::StudioModel &model, LooksModel &looks, DesignTab initialTab, bool compact,
                QWidget *parent = nullptr);

    DesignTab currentTab() const { return m_currentTab; }
    bool compact() const { return m_compact; }
    DesignTabButton *tabButton(DesignTab tab) const;

    // Each body is made the first time its tab is shown; null until then.
    LowerThirdsTab *lowerThirdsTab() const { return m_lowerThirds; }
    LightingTab *lightingTab() const { return m_lighting; }
    BackgroundsTab *backgroundsTab() const { return m_backgrounds; }

private:
    void showTab(DesignTab tab);

    core::StudioModel &m_model;
    LooksModel &m_looks;
    const bool m_compact;
    DesignTab m_currentTab;
    std::array<DesignTabButton *, 3> m_tabs{};
    QVBoxLayout *m_body;
    LowerThirdsTab *m_lowerThirds = nullptr;
    LightingTab *m_lighting = nullptr;
    BackgroundsTab *m_backgrounds = nullptr;
};

}  // namespace velmarine::looks
