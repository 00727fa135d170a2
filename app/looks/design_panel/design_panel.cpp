/*
 * Switches between three tab bodies under a row of buttons. Taps and the constructor both go
 * through `showTab`, which marks the button, creates the body if it is missing and then sets the
 * visibility of the bodies made so far. Bodies are hidden and never destroyed on a switch. Both
 * models are held by reference and handed on to the bodies, so they must outlive the panel.
 */
#include "app/looks/design_panel/design_panel.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "app/looks/design_panel/backgrounds_tab.h"
#include "app/looks/design_panel/design_panel_style.h"
#include "app/looks/design_panel/design_tab_button.h"
#include "app/looks/design_panel/lighting_tab.h"
#include "app/looks/design_panel/lower_thirds_tab.h"

namespace velmarine::looks {

namespace style = design_panel_style;

namespace {

// Sets the order of the buttons from left to right. Its length must match `m_tabs`, which is
// filled by the same index.
constexpr std::array<DesignTab, 3> kTabs{DesignTab::lowerThirds, DesignTab::lighting, DesignTab::backgrounds};

}  // namespace

DesignPanel::DesignPanel(core::StudioModel &model, LooksModel &looks, DesignTab initialTab, bool compact,
                         QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_looks(looks)
    , m_compact(compact)
    , m_currentTab(initialTab)
    , m_body(new QVBoxLayout)
{
    setObjectName(QStringLiteral("designPanel"));
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(style::kTabBodyGap);
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (std::size_t i = 0; i < kTabs.size(); ++i) {
        auto *button = new DesignTabButton(kTabs[i], designTabLabel(kTabs[i]));
        // Copies the tab into the lambda, since the loop index won't exist when the tap comes.
        connect(button, &DesignTabButton::clicked, this, [this, tab = kTabs[i]] { showTab(tab); });
        row->addWidget(button, 1);
        m_tabs[i] = button;
    }
    column->addLayout(row);
    m_body->setContentsMargins(0, 0, 0, 0);
    m_body->setSpacing(0);
    // The body layout must join the column before the first `showTab`. Only then does a new body
    // get this panel as its parent; without one, `setVisible` would open it as a separate window.
    column->addLayout(m_body);
    column->addStretch(1);
    showTab(initialTab);
}

DesignTabButton *DesignPanel::tabButton(DesignTab tab) const
{
    for (DesignTabButton *button : m_tabs) {
        if (button->tab() == tab)
            return button;
    }
    return nullptr;
}

void DesignPanel::showTab(DesignTab tab)
{
    m_currentTab = tab;
    for (DesignTabButton *button : m_tabs)
        button->setCurrent(button->tab() == tab);
    // The null checks make each body once, on first use. A later visit finds the pointer set and
    // only changes visibility.
    switch (tab) {
    case DesignTab::lowerThirds:
        if (!m_lowerThirds) {
            m_lowerThirds = new LowerThirdsTab(m_model, m_looks, m_compact);
            m_body->addWidget(m_lowerThirds);
        }
        break;
    case DesignTab::lighting:
        if (!m_lighting) {
            m_lighting = new LightingTab(m_looks);
            m_body->addWidget(m_lighting);
        }
        break;
    case DesignTab::backgrounds:
        if (!m_backgrounds) {
            m_backgrounds = new BackgroundsTab(m_looks);
            m_body->addWidget(m_backgrounds);
        }
        break;
    }
    // Hidden bodies keep their state (what is typed in the names editors).
    if (m_lowerThirds)
        m_lowerThirds->setVisible(tab == DesignTab::lowerThirds);
    if (m_lighting)
        m_lighting->setVisible(tab == DesignTab::lighting);
    if (m_backgrounds)
        m_backgrounds->setVisible(tab == DesignTab::backgrounds);
}

}  // namespace velmarine::looks
