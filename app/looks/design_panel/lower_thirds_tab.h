#pragma once

#include <QList>
#include <QMap>
#include <QWidget>

class QVBoxLayout;

namespace velmarine::core {
class StudioModel;
}

namespace velmarine::looks {

class BrandSwatch;
class DesignSwitch;
class LooksModel;
class LowerThirdNameEditor;
class TemplateCard;

// The design panel's first tab: the stage-wide switch, the 17 design cards (a
// two-column grid, or a strip that scrolls sideways when compact), the brand
// colours and one names editor per shown panel. Editors are kept by panel
// index: one made for a panel stays (with what is typed in it) while the
// panel is shown.
class LowerThirdsTab final : public QWidget
{
    Q_OBJECT

public:
    LowerThirdsTab(core::StudioModel &model, LooksModel &looks, bool compact, QWidget *parent = nullptr);

    DesignSwitch *showAllSwitch() const { return m_showAll; }
    const QList<TemplateCard *> &templateCards() const { return m_cards; }
    const QList<BrandSwatch *> &swatches() const { return m_swatches; }
    // In panel order.
    QList<LowerThirdNameEditor *> nameEditors() const { return m_editors.values(); }
    // The widget holding the cards: the grid, or the strip's scroll area.
    QWidget *cardsArea() const { return m_cardsArea; }

private:
    void refresh();
    void syncEditors();

    core::StudioModel &m_model;
    LooksModel &m_looks;
    DesignSwitch *m_showAll;
    QWidget *m_cardsArea = nullptr;
    QList<TemplateCard *> m_cards;
    QList<BrandSwatch *> m_swatches;
    QVBoxLayout *m_editorsColumn;
    QMap<int, LowerThirdNameEditor *> m_editors;
};

}  // namespace velmarine::looks
