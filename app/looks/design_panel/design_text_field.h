#pragma once

#include <QWidget>

class QLineEdit;

namespace velmarine::looks {

// A one-line filled text field: its label in `mutedText` above the text, on
// `fieldFill` inside a rounded outline (`accent` while it has the focus). It
// owns its editor and never sets the editor's text after it is made, so a
// refresh from the model keeps what is being typed and the cursor.
class DesignTextField final : public QWidget
{
    Q_OBJECT

public:
    DesignTextField(const QString &label, const QString &text, QWidget *parent = nullptr);

    QString label() const { return m_label; }
    QLineEdit *editor() const { return m_editor; }

    QSize sizeHint() const override;

signals:
    // The user changed the text (never a text set by code).
    void edited(const QString &text);

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    void followPalette();

    QString m_label;
    QLineEdit *m_editor;
};

}  // namespace velmarine::looks
