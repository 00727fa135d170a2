#pragma once

#include <QWidget>

namespace velmarine::prompter {

// Covers the line list while the start countdown runs: the seconds left above
// "Get ready…" on a dark rounded veil that also takes the list's taps.
class CountdownOverlay final : public QWidget
{
    Q_OBJECT

public:
    explicit CountdownOverlay(QWidget *parent = nullptr);

    void setSeconds(int seconds);
    int seconds() const { return m_seconds; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    int m_seconds = 0;
};

}  // namespace velmarine::prompter
