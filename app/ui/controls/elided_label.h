#pragma once

#include <QWidget>

namespace velmarine::ui {

// One line of plain text that ends (or is cut in its middle) with an ellipsis
// when it is wider than the widget, instead of wrapping or widening its
// parent. The whole text stays its accessible name and its tooltip while cut.
class ElidedLabel final : public QWidget
{
    Q_OBJECT

public:
    explicit ElidedLabel(Qt::TextElideMode mode = Qt::ElideRight, QWidget *parent = nullptr);

    void setText(const QString &text);
    const QString &text() const { return m_text; }
    // The text as it shows at the current width.
    QString shownText() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void updateToolTip();

    QString m_text;
    Qt::TextElideMode m_mode;
};

}  // namespace velmarine::ui
