#pragma once

class QWidget;

namespace velmarine::core {
class StudioModel;
}
namespace velmarine::ui {
class AppDialog;
}

namespace velmarine::studio {

// "Name & title": the lower third's name and title editor of one panel, which
// applies every change itself; "Done", a tap outside or Escape only closes it.
ui::AppDialog *openNameAndTitleDialog(QWidget *context, core::StudioModel &model, int index);

}  // namespace velmarine::studio
