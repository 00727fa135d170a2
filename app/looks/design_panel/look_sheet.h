#pragma once

#include <QWidget>

#include "app/looks/design_tab.h"

namespace velmarine::core {
class StudioModel;
}
namespace velmarine::ui {
class BottomSheet;
}

namespace velmarine::looks {

class DesignPanel;
class LooksModel;

// The look sheet's content: a handle and a compact design panel on a box with
// rounded top corners, in the colours of the theme the sheet opened in.
class LookSheetBody final : public QWidget
{
    Q_OBJECT

public:
    LookSheetBody(core::StudioModel &model, LooksModel &looks, DesignTab tab, bool dark, QColor border,
                  QWidget *parent = nullptr);

    DesignPanel *designPanel() const { return m_panel; }
    bool dark() const { return m_dark; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    DesignPanel *m_panel;
    const bool m_dark;
    const QColor m_border;
};

// Opens the look sheet over the screen that holds context, on the given tab.
ui::BottomSheet *openLookSheet(const QWidget *context, core::StudioModel &model, LooksModel &looks, DesignTab tab);

}  // namespace velmarine::looks
