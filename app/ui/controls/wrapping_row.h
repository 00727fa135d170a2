#pragma once

#include <QList>
#include <QWidget>

namespace velmarine::ui {

// A row of widgets at their size hints, left to right, that starts a new line
// when the next one would pass its width; a widget wider than the row is cut to
// it. Subclasses add their chips with addToRow.
class WrappingRow : public QWidget
{
    Q_OBJECT

public:
    WrappingRow(int lineHeight, int spacing, QWidget *parent = nullptr);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void addToRow(QWidget *widget);
    // Places the widgets again, after one of them changed its size hint.
    void relayout();
    void resizeEvent(QResizeEvent *event) override;

private:
    // The height the lines take at that width; places the widgets when apply is set.
    int layOut(int width, bool apply) const;

    const int m_lineHeight;
    const int m_spacing;
    QList<QWidget *> m_items;
};

}  // namespace velmarine::ui
