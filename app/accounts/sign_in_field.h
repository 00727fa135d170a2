#pragma once

#include <QLineEdit>
#include <QWidget>

namespace velmarine::accounts {

// A labelled text field of the sign-in screen: white text in a light
// translucent box whose outline turns solid white while it has focus.
class SignInField final : public QWidget
{
    Q_OBJECT

public:
    enum class Kind { name, email, password };

    SignInField(const QString &label, Kind kind, QWidget *parent = nullptr);

    QLineEdit *editor() const { return m_editor; }
    QString text() const { return m_editor->text(); }
    const QString &label() const { return m_label; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QRectF boxRect() const;

    QString m_label;
    QLineEdit *m_editor;
};

}  // namespace velmarine::accounts
