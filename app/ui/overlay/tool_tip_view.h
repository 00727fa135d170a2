#pragma once

#include <QPointer>
#include <QTimer>
#include <QWidget>

namespace velmarine::ui {

// The tooltip of the window's controls, drawn in the theme (the menu's surface,
// the palette's text and border, rounded) instead of the platform's box: a
// child of the window content beside the overlays, under the control it
// explains (above it when there is no room below). It takes no input and
// hides when the pointer leaves the control, on any press, or after a while.
class ToolTipView final : public QWidget
{
    Q_OBJECT

public:
    explicit ToolTipView(QWidget *content);

    // Shows the text for the control; empty text hides the tip.
    void showFor(QWidget *control, const QString &text);
    void hideTip();
    QWidget *control() const { return m_control; }
    const QString &text() const { return m_text; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void place();
    void watch(QWidget *control);

    QPointer<QWidget> m_control;
    QMetaObject::Connection m_controlGone;
    QString m_text;
    QTimer m_hideTimer;
};

}  // namespace velmarine::ui
