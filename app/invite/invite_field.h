#pragma once

#include "app/ui/controls/labelled_line_field.h"

namespace velmarine::invite {

// One field of the invite dialog: a leading icon, the label above the text,
// and a hint while it is empty, on the dialog's dark field fill. The editor is
// the dialog's; the field only frames it.
class InviteField final : public ui::LabelledLineField
{
    Q_OBJECT

public:
    InviteField(const QString &iconName, const QString &label, const QString &hint, QLineEdit *editor,
                QWidget *parent = nullptr);

    QString iconName() const { return m_iconName; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_iconName;
};

}  // namespace velmarine::invite
