#pragma once

#include <QPointer>
#include <QWidget>

#include <QCoroTask>

#include <optional>

#include "app/invite/invite_services.h"

class QLabel;
class QLineEdit;

namespace velmarine::core {
class StudioModel;
}
namespace velmarine::ui {
class AppButton;
class AppDialog;
}  // namespace velmarine::ui

namespace velmarine::invite {

// The content of "Add Speaker via Email or Phone": a word on what happens, the
// contact, name and title fields, and once a link is made the box with the
// link and its Share and Copy buttons. Each "Create Invite Link" with a
// contact reserves one more panel (Up to four) and shows the new link; the
// fields keep their text. The link lives as long as the dialog.
class InviteGuestDialog final : public QWidget
{
    Q_OBJECT

public:
    InviteGuestDialog(core::StudioModel &model, InviteServices services, QWidget *parent = nullptr);
    ~InviteGuestDialog() override;

    QLineEdit *contactEditor() const { return m_contactEditor; }
    QLineEdit *nameEditor() const { return m_nameEditor; }
    QLineEdit *titleEditor() const { return m_titleEditor; }
    const std::optional<QString> &link() const { return m_link; }
    // The box with the link, shown only while there is one.
    QWidget *linkBox() const { return m_linkBox; }
    QLabel *linkLabel() const { return m_linkLabel; }
    ui::AppButton *shareButton() const { return m_share; }
    ui::AppButton *copyButton() const { return m_copy; }

    // The dialog it is the content of is still open.
    bool isOpen() const;

    // The dialog's actions. An empty contact makes no link and shows nothing.
    void createInviteLink();
    void shareInviteLink();
    void copyInviteLink();
    void closeInviteDialog();

    QSize sizeHint() const override;

private:
    // The dialog may close while the link is made: it is looked for again after the wait.
    static QCoro::Task<> makeLink(QPointer<InviteGuestDialog> dialog, core::StudioModel &model, QString contact,
                                  QString name, QString title, QUrl base);
    void showLink(const QString &link, const QString &contact);

    core::StudioModel &m_model;
    InviteServices m_services;
    QLineEdit *m_contactEditor;
    QLineEdit *m_nameEditor;
    QLineEdit *m_titleEditor;
    std::optional<QString> m_link;
    // The contact the shown link was made for; the field may have changed since.
    QString m_linkContact;
    QWidget *m_linkBox;
    QLabel *m_linkLabel;
    ui::AppButton *m_share;
    ui::AppButton *m_copy;
};

// The invite dialog over the context's window; a tap outside closes it.
ui::AppDialog *openInviteDialog(QWidget *context, core::StudioModel &model,
                                InviteServices services = InviteServices::desktop());

}  // namespace velmarine::invite
