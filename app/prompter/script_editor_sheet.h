#pragma once

#include <QPointer>
#include <QWidget>

#include <QCoroTask>

namespace velmarine::ui {
class AppButton;
class BottomSheet;
}  // namespace velmarine::ui

namespace velmarine::prompter {

class SavedScripts;
class SavedScriptsRow;
class ScriptField;
class Teleprompter;

// The script editor's content: the title, how to write a script, the saved
// scripts and the script field, and "Done". Every edit of the field parses the
// script again, so the panel and the speaking marks follow while typing;
// loading a saved script puts its text in the field without counting as an
// edit. Closing the sheet in any way keeps the script as last typed.
class ScriptEditorSheet final : public QWidget
{
    Q_OBJECT

public:
    // Both outlive the sheet or are checked after every wait. The field starts
    // with the teleprompter's script.
    ScriptEditorSheet(Teleprompter &teleprompter, SavedScripts &saved, QWidget *parent = nullptr);

    ScriptField *field() const { return m_field; }
    SavedScriptsRow *savedRow() const { return m_savedRow; }
    ui::AppButton *doneButton() const { return m_done; }

private:
    void edited();
    void loadSaved(int index);

    QPointer<Teleprompter> m_teleprompter;
    QPointer<SavedScripts> m_saved;
    SavedScriptsRow *m_savedRow;
    ScriptField *m_field;
    ui::AppButton *m_done;
    bool m_replacingText = false;
};

// The "Edit script" button's action: the editor in a bottom sheet over the
// context's window.
ui::BottomSheet *openScriptEditor(QWidget *context, Teleprompter &teleprompter, SavedScripts &saved);

// "Save this script": asks for a name over the sheet ("Script " and the next
// number proposed) and keeps the teleprompter's script under it; Cancel or a
// tap outside keeps nothing.
QCoro::Task<> promptSaveScript(QPointer<QWidget> context, QPointer<Teleprompter> teleprompter,
                               QPointer<SavedScripts> saved);

}  // namespace velmarine::prompter
