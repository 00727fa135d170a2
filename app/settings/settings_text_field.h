#pragma once

#include <functional>

#include "app/ui/controls/labelled_line_field.h"

namespace velmarine::settings {

// A one-line filled text field: the label in `mutedText` above the text in
// `text` at weight 700, on `fieldFill` inside a rounded `border` outline. Every
// edit by the user calls the change action with the whole text. The editor is
// the caller's and lives as long as the sheet: the field never sets its text,
// so a refresh of the sheet keeps text and cursor.
class SettingsTextField final : public ui::LabelledLineField
{
    Q_OBJECT

public:
    SettingsTextField(const QString &label, QLineEdit *editor, std::function<void(const QString &)> onChanged,
                      QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

}  // namespace velmarine::settings
