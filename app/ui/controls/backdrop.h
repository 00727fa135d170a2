#pragma once

#include "app/ui/controls/single_child_widget.h"
#include "app/ui/theme/backdrop_style.h"

namespace velmarine::ui {

// A page backdrop: a linear gradient with glows over it, then the child. Its
// colours come from its style: the app's follows the theme switch as it runs,
// the violet one of the sign-in screen stays the same in both themes.
class Backdrop final : public SingleChildWidget
{
    Q_OBJECT

public:
    explicit Backdrop(const backdrop_style::Style &style, QWidget *child = nullptr, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const backdrop_style::Style m_style;
};

// The app's backdrop around the child.
Backdrop *buildAppBackdrop(QWidget *child);
// The sign-in screen's violet backdrop around the child.
Backdrop *buildVioletBackdrop(QWidget *child);

}  // namespace velmarine::ui
