#pragma once

#include <QList>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace velmarine::ui {

// The body of the studio's bottom sheets: a small centred drag handle, the
// title and then the rows, on a panel with rounded top corners (FF1B1E2B dark,
// FFF1F3FF light) outlined in `border`. Open it in a BottomSheet without a
// background: it draws its own.
class SheetBody final : public QWidget
{
    Q_OBJECT

public:
    explicit SheetBody(const QString &title, QWidget *parent = nullptr);

    QString title() const;
    void addRow(QWidget *row);
    QList<QWidget *> rows() const { return m_rows; }
    // The handle's rectangle, for tests and drags.
    QRectF handleRect() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_title;
    QVBoxLayout *m_rowsLayout;
    QList<QWidget *> m_rows;
};

// The body with its rows.
SheetBody *buildSheetHeader(const QString &title, const QList<QWidget *> &rows);

}  // namespace velmarine::ui
