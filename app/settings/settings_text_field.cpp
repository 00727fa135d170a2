/*
 * Wraps a caller's line editor in a painted, labelled box and passes the user's edits on. The
 * constructor sets the editor's font and connects its edit signal to the callback; painting draws
 * the box and label around the editor and takes the outline colour from its focus.
 */
#include "app/settings/settings_text_field.h"

#include <QLineEdit>
#include <QPainter>

#include "app/settings/settings_style.h"
#include "app/ui/theme/app_fonts.h"
#include "app/ui/theme/app_palette.h"

namespace velmarine::settings {

namespace style = settings_style;

SettingsTextField::SettingsTextField(const QString &label, QLineEdit *editor,
                                     std::function<void(const QString &)> onChanged, QWidget *parent)
    : LabelledLineField(
        label, editor,
        {style::kFieldLabelFont, style::kFieldPaddingH, style::kFieldPaddingH, style::kFieldPaddingH + 2}, parent)
{
    editor->setFont(ui::appFont(style::kFieldTextFont, style::kFieldTextWeight));
    // textEdited: only the user's edits, never a text set by code.
    connect(editor, &QLineEdit::textEdited, this, [onChanged = std::move(onChanged)](const QString &text) {
        // The callback may be empty; edits then stay in the editor alone.
        if (onChanged)
            onChanged(text);
    });
}

QSize SettingsTextField::sizeHint() const
{
    return {160, style::kFieldHeight};
}

void SettingsTextField::paintEvent(QPaintEvent *)
{
    const ui::AppPalette palette = ui::AppPalette::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Half a pixel in on each side, so that the outline, 1 wide and centred on the edge, is not
    // cut off at the widget's border.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QPen(editor()->hasFocus() ? palette.accent : palette.border, 1.0));
    painter.setBrush(palette.fieldFill);
    painter.drawRoundedRect(box, style::kFieldRadius, style::kFieldRadius);
    paintLabel(painter, palette.mutedText);
}

}  // namespace velmarine::settings
