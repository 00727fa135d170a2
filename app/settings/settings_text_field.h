#pragma once

#include <QWidget>

#include <functional>

class QLineEdit;

namespace velmarine::settings {

// A one-line filled text field: the label in `mutedText` above the text in
// `text` at weight 700, on `fieldFill` inside a rounded `border` outline. Every
// edit by the user calls the change action with the whole text. The editor is
// the caller's and lives as long as the sheet: the field never sets its text,
// so a refresh of the sheet keeps text and cursor.
class SettingsTextField final : public QWidget
{
    Q_OBJECT

public:
    SettingsTextField(const QString &label, QLineEdit *editor, std::function<void(const QString &)> onChanged,
                      QWidget *parent = nullptr);

    QString label() const { return m_label; }
    QLineEdit *editor() const { return m_editor; }

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QString m_label;
    QLineEdit *m_editor;
};

}  // namespace velmarine::settings
