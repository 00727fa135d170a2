#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;

namespace velmarine::ui {

class AppButton;
class SnackBarQueue;

// Shows the queue's current snack bar at the bottom of the window content (or
// above the bottom inset the page keeps for its own controls); hidden while
// there is none. Only the bar itself takes input.
class SnackBarView final : public QWidget
{
    Q_OBJECT

public:
    SnackBarView(SnackBarQueue *queue, QWidget *content);

    QString text() const;
    AppButton *actionButton() const { return m_action; }
    void relayout();
    // Room at the bottom of the content that the bar stays above.
    void setBottomInset(int inset);
    int bottomInset() const { return m_bottomInset; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void refresh();
    void applyColours();

    QPointer<SnackBarQueue> m_queue;
    QLabel *m_text;
    AppButton *m_action;
    int m_bottomInset = 0;
};

}  // namespace velmarine::ui
