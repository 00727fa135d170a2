#pragma once

#include "app/ui/controls/tap_control.h"

namespace velmarine::ui {

// A pill with its label, as the sheets' chip rows show them: outlined in
// `border` on `surface`, or in `accent` and filled with it while selected.
class ChoiceChip final : public TapControl
{
    Q_OBJECT

public:
    explicit ChoiceChip(QWidget *parent = nullptr);

    bool selected() const { return m_selected; }
    void setSelected(bool selected);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    bool m_selected = false;
};

}  // namespace velmarine::ui
