#pragma once

#include "app/ui/controls/single_child_widget.h"

namespace velmarine::ui {

// The sign-in screen's backdrop: a fixed violet diagonal gradient with three
// glows, the same in both themes, then the child.
class VioletBackdrop final : public SingleChildWidget
{
    Q_OBJECT

public:
    explicit VioletBackdrop(QWidget *child = nullptr, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

VioletBackdrop *buildVioletBackdrop(QWidget *child);

}  // namespace velmarine::ui
