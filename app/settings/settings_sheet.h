#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include "app/settings/settings_row.h"
#include "app/settings/settings_sheet_services.h"

class QLabel;
class QLineEdit;
class QVBoxLayout;

namespace velmarine::core {
class StudioModel;
}
namespace velmarine::ui {
class BottomSheet;
}

namespace velmarine::settings {

class QualityChips;
class SettingsSwitchRow;
class SettingsTextField;

// The settings sheet's content: profile, recording quality, voice clean-up,
// invite, theme following, news, bug report, the legal pages and, with the
// cloud, the account. Every control writes to the model at once (no save
// step); the content refreshes in place on every notification of the model,
// and never touches the two editors, which keep their text and cursor.
class SettingsSheet final : public QWidget
{
    Q_OBJECT

public:
    // context: the widget that opened the sheet; rows that leave the sheet act
    // on it once the sheet is closed. The editors are seeded here, once.
    SettingsSheet(QWidget *context, core::StudioModel &model, SettingsSheetServices services,
                  QWidget *parent = nullptr);
    ~SettingsSheet() override;

    QLineEdit *nameEditor() const { return m_nameEditor; }
    QLineEdit *titleEditor() const { return m_titleEditor; }
    QualityChips *qualityChips() const { return m_chips; }
    SettingsSwitchRow *voiceRow() const { return m_voice; }
    SettingsSwitchRow *themeRow() const { return m_theme; }
    SettingsRow *inviteRow() const { return m_invite; }
    SettingsRow *newsRow() const { return m_news; }
    SettingsRow *bugRow() const { return m_bug; }
    SettingsRow *privacyRow() const { return m_privacy; }
    SettingsRow *termsRow() const { return m_terms; }
    // Null without the account block.
    SettingsRow *accountRow() const { return m_account; }
    SettingsRow *signOutRow() const { return m_signOut; }
    SettingsRow *deleteRow() const { return m_delete; }
    // Every row, top to bottom, by title (the two fields by label).
    QStringList rowTitles() const;
    QStringList sectionTitles() const;

    void refresh();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *addSection(const QString &title);
    SettingsRow *addRow(SettingsRowText text);
    void addAccountBlock();
    // Closes the sheet, then runs the action with the context that opened it.
    void leaveSheet(const std::function<void(QWidget *)> &action);

    QPointer<QWidget> m_context;
    core::StudioModel &m_model;
    SettingsSheetServices m_services;
    QVBoxLayout *m_layout;
    QList<QLabel *> m_sections;
    QList<QWidget *> m_rows;
    QLineEdit *m_nameEditor;
    QLineEdit *m_titleEditor;
    QualityChips *m_chips = nullptr;
    SettingsSwitchRow *m_voice = nullptr;
    SettingsSwitchRow *m_theme = nullptr;
    SettingsRow *m_invite = nullptr;
    SettingsRow *m_news = nullptr;
    SettingsRow *m_bug = nullptr;
    SettingsRow *m_privacy = nullptr;
    SettingsRow *m_terms = nullptr;
    SettingsRow *m_account = nullptr;
    SettingsRow *m_signOut = nullptr;
    SettingsRow *m_delete = nullptr;
};

// The "Settings" button of the top bar: the sheet over the context's window,
// as tall as the window allows, its content scrolling.
ui::BottomSheet *openSettingsSheet(QWidget *context, core::StudioModel &model, SettingsSheetServices services);

// The account row's title: "Guest session", the e-mail, or "Signed in".
QString accountTitle(bool guest, const std::optional<QString> &email);

}  // namespace velmarine::settings
