#pragma once

#include "app/ui/controls/single_child_widget.h"

namespace velmarine::ui {

// The page backdrop: a vertical gradient of the palette's backdrop colours with
// three glows of the theme over it, then the child. Follows the theme switch.
class AppBackdrop final : public SingleChildWidget
{
    Q_OBJECT

public:
    explicit AppBackdrop(QWidget *child = nullptr, QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

AppBackdrop *buildAppBackdrop(QWidget *child);

}  // namespace velmarine::ui
