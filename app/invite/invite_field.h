#pragma once

#include <QWidget>

class QLineEdit;

namespace velmarine::invite {

// One field of the invite dialog: a leading icon, the label above the text,
// and a hint while it is empty, on the dialog's dark field fill. The editor is
// the dialog's; the field only frames it.
class InviteField final : public QWidget
{
    Q_OBJECT

public:
    InviteField(const QString &iconName, const QString &label, const QString &hint, QLineEdit *editor,
                QWidget *parent = nullptr);

    QString label() const { return m_label; }
    QString iconName() const { return m_iconName; }
    QLineEdit *editor() const { return m_editor; }

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QString m_iconName;
    QString m_label;
    QLineEdit *m_editor;
};

}  // namespace velmarine::invite
