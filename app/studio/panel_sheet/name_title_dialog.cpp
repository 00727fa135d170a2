/*
 * Opens a dialog around the name and title editor of one panel. A wrapper sets the preferred
 * width, and the dialog gets a single closing action because nothing is read back from the editor
 * here.
 */
#include "app/studio/panel_sheet/name_title_dialog.h"

#include <QVBoxLayout>

#include "app/looks/design_panel/lower_third_name_editor.h"
#include "app/studio/panel_sheet/panel_sheet_style.h"
#include "app/ui/overlay/app_dialog.h"
#include "app/ui/overlay/overlay_host.h"

namespace velmarine::studio {

namespace {

// Holds the editor at the dialog's fixed width.
class NameDialogContent final : public QWidget
{
public:
    explicit NameDialogContent(QWidget *editor)
    {
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        // Adding the editor to the layout makes it a child of this widget, which then deletes it.
        layout->addWidget(editor);
    }
    // The height still comes from the layout, so it follows the editor.
    QSize sizeHint() const override { return {panel_sheet_style::kNameDialogWidth, QWidget::sizeHint().height()}; }
};

}  // namespace

ui::AppDialog *openNameAndTitleDialog(QWidget *context, core::StudioModel &model, int index)
{
    if (!context || !ui::OverlayHost::of(context))
        return nullptr;
    auto *dialog = ui::AppDialog::create(context);
    dialog->setTitle(QStringLiteral("Name & title"));
    auto *editor = new looks::LowerThirdNameEditor(model, index);
    dialog->setContent(new NameDialogContent(editor));
    dialog->addCloseAction(QStringLiteral("Done"));
    dialog->open();
    return dialog;
}

}  // namespace velmarine::studio
