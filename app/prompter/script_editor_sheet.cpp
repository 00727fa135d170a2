/*
 * Fills a bottom sheet with the script editor and asks for a name when a script is to be kept.
 * Typed text goes from the field through edited() straight into the teleprompter, so closing has
 * nothing left to store. Loading runs the other way: the teleprompter takes the saved script
 * first, then the field is filled from it, with m_replacingText keeping that fill from coming back
 * as an edit. Saving is a detached coroutine that can outlast the sheet, so it holds guarded
 * pointers and checks them again after its wait.
 */
#include "app/prompter/script_editor_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "app/prompter/icon_view.h"
#include "app/prompter/saved_scripts.h"
#include "app/prompter/saved_scripts_row.h"
#include "app/prompter/script_editor_style.h"
#include "app/prompter/script_field.h"
#include "app/prompter/teleprompter.h"
#include "app/ui/controls/app_button.h"
#include "app/ui/overlay/app_dialog.h"
#include "app/ui/overlay/bottom_sheet.h"
#include "app/ui/overlay/overlay_route.h"
#include "app/ui/theme/app_fonts.h"
#include "platform/util/detached_task.h"

namespace velmarine::prompter {

namespace style = script_editor_style;

namespace {

QLabel *whiteLabel(const QString &text, const QFont &font, const QColor &colour)
{
    auto *label = new QLabel(text);
    // Fixed to plain text, since a QLabel left to itself guesses whether its text is rich text.
    label->setTextFormat(Qt::PlainText);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
    return label;
}

}  // namespace

ScriptEditorSheet::ScriptEditorSheet(Teleprompter &teleprompter, SavedScripts &saved, QWidget *parent)
    : QWidget(parent)
    , m_teleprompter(&teleprompter)
    , m_saved(&saved)
    , m_savedRow(new SavedScriptsRow(saved))
    , m_field(new ScriptField)
    , m_done(new ui::AppButton(QStringLiteral("Done")))
{
    setObjectName(QStringLiteral("scriptEditorSheet"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(style::kPaddingH, style::kPaddingTop, style::kPaddingH, style::kPaddingBottom);
    layout->setSpacing(style::kSectionGap);

    auto *title = new QHBoxLayout;
    title->setSpacing(style::kTitleGap);
    title->addWidget(new IconView(QStringLiteral("description"), style::kTitleIconColor, style::kTitleIconSize));
    title->addWidget(whiteLabel(QStringLiteral("Teleprompter script"),
                                ui::appFont(style::kTitleFont, style::kTitleWeight), Qt::white),
                     1);
    layout->addLayout(title);

    QLabel *help = whiteLabel(QStringLiteral("Start each line with who reads it, like [Speaker 1]: or [All]:. Tap "
                                             "\"Next Speaker\" to move to the next line."),
                              ui::appFont(style::kHelpFont), style::kHelpColor);
    help->setWordWrap(true);
    layout->addWidget(help);
    layout->addWidget(m_savedRow);

    // Filled before textChanged is connected below, so the starting text is not sent back to the
    // teleprompter as an edit.
    m_field->setPlainText(teleprompter.scriptText());
    layout->addWidget(m_field);

    m_done->setColor(style::kTitleIconColor);
    layout->addWidget(m_done, 0, Qt::AlignRight);

    connect(m_field, &QPlainTextEdit::textChanged, this, &ScriptEditorSheet::edited);
    connect(m_done, &QAbstractButton::clicked, this, [this] { ui::closeCurrentRoute(this); });
    connect(m_savedRow, &SavedScriptsRow::loadRequested, this, &ScriptEditorSheet::loadSaved);
    connect(m_savedRow, &SavedScriptsRow::deleteRequested, this, [this](int index) {
        if (m_saved)
            m_saved->deleteSavedScript(index);
    });
    connect(m_savedRow, &SavedScriptsRow::saveRequested, this, [this] {
        // The task gets its own guarded copies of these pointers, so it does not need the sheet to
        // stay alive.
        util::startDetached(promptSaveScript(this, m_teleprompter, m_saved), QStringLiteral("Saving a script"));
    });
}

void ScriptEditorSheet::edited()
{
    if (m_replacingText || !m_teleprompter)
        return;
    m_teleprompter->updateScript(m_field->toPlainText());
}

void ScriptEditorSheet::loadSaved(int index)
{
    if (!m_teleprompter || !m_saved)
        return;
    m_teleprompter->loadSavedScript(*m_saved, index);
    // The field shows the loaded script; that is no edit of the user's.
    m_replacingText = true;
    // setPlainText() emits textChanged before it returns, so the flag has to span just this call.
    // The field's own followText() still runs and fits the height.
    m_field->setPlainText(m_teleprompter->scriptText());
    m_replacingText = false;
}

ui::BottomSheet *openScriptEditor(QWidget *context, Teleprompter &teleprompter, SavedScripts &saved)
{
    ui::SheetOptions options;
    options.scrollControlled = true;
    options.background = style::kSheetFill;
    return ui::BottomSheet::open(context, new ScriptEditorSheet(teleprompter, saved), options);
}

// The parameters are taken by value because the coroutine's frame must own them across the wait;
// references could dangle.
QCoro::Task<> promptSaveScript(QPointer<QWidget> context, QPointer<Teleprompter> teleprompter,
                               QPointer<SavedScripts> saved)
{
    // The teleprompter is not checked yet, as its script is first read after the wait.
    if (!context || !saved)
        co_return;
    ui::AppDialog *dialog = ui::AppDialog::create(context);
    if (!dialog)
        co_return;
    dialog->setTitle(QStringLiteral("Name this script"));
    auto *name = new QLineEdit(saved->proposedName());
    name->setObjectName(QStringLiteral("scriptNameField"));
    name->setAccessibleName(QStringLiteral("Script name"));
    name->setFont(ui::appFont(15));
    dialog->setContent(name);
    dialog->addCloseAction(QStringLiteral("Cancel"));
    const QPointer<QLineEdit> field(name);
    const QPointer<ui::AppDialog> guard(dialog);
    // The text given to close() is the dialog's result, which the coroutine below waits for.
    dialog->addAction(QStringLiteral("Save"), [field, guard] {
        if (field && guard)
            guard->close(field->text());
    });
    ui::RouteFuture result = dialog->open();
    name->setFocus(Qt::OtherFocusReason);
    // An emptied field still gives a valid QVariant, one holding an empty string, so it goes on to
    // saveScript() and does not count as cancelled.
    const QVariant typed = co_await result;
    // The sheet, the studio or the whole page may have gone meanwhile.
    if (!typed.isValid() || !teleprompter || !saved)
        co_return;
    // The script is read now and not when the dialog opened, so it is the text as it stands at the
    // moment of saving.
    saved->saveScript(typed.toString(), teleprompter->scriptText());
}

}  // namespace velmarine::prompter
