#pragma once

namespace velmarine::core {
class StudioModel;
}
namespace velmarine::ui {
class BottomSheet;
}

class QWidget;

namespace velmarine::studio {

// "Video shape": 16:9 Landscape or 9:16 Vertical, the current one marked. A
// row closes the sheet, then sets the stage's shape.
ui::BottomSheet *openVideoShapeSheet(QWidget *context, core::StudioModel &model);

// "How many people?": one to four panels, the current count marked. A row
// closes the sheet, then chooses that count.
ui::BottomSheet *openPeopleSheet(QWidget *context, core::StudioModel &model);

}  // namespace velmarine::studio
