#pragma once

#include <QWidget>

class QLineEdit;
class QPainter;

namespace velmarine::ui {

// A box that frames a caller's one-line editor under a small label: it places
// the editor below the label, gives it the focus on a press anywhere in the
// box and repaints when the focus comes or goes (the outline shows where it
// is). The editor stays the caller's; the field never sets its text. Each
// screen paints its own box around them.
class LabelledLineField : public QWidget
{
    Q_OBJECT

public:
    struct Insets
    {
        double labelFontSize;
        int paddingH;   // right of the text, and left of the box's own content
        int textLeft;   // where the editor and the label's box begin
        int labelLeft;  // where the label's text begins
    };

    QString label() const { return m_label; }
    QLineEdit *editor() const { return m_editor; }

protected:
    LabelledLineField(const QString &label, QLineEdit *editor, const Insets &insets, QWidget *parent);

    // The label in its row above the editor, elided to the text column.
    void paintLabel(QPainter &painter, const QColor &colour) const;

    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QString m_label;
    QLineEdit *m_editor;
    Insets m_insets;
};

}  // namespace velmarine::ui
