#pragma once

#include <QWidget>

class QTimer;

namespace velmarine::start {

// The page shown while the account state is not known yet: a centred spinner
// and nothing else.
class WaitingPage final : public QWidget
{
    Q_OBJECT

public:
    explicit WaitingPage(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    QTimer *m_timer = nullptr;
    int m_angle = 0;
};

}  // namespace velmarine::start
