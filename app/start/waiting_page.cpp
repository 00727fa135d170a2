#include "app/start/waiting_page.h"

#include <QPainter>
#include <QTimer>

namespace velmarine::start {

namespace {

constexpr int kDiameter = 36;
constexpr int kPenWidth = 4;
constexpr int kStepDegrees = 12;
constexpr int kTickMs = 33;
constexpr int kArcDegrees = 270;

}  // namespace

WaitingPage::WaitingPage(QWidget *parent)
    : QWidget(parent)
    , m_timer(new QTimer(this))
{
    setObjectName(QStringLiteral("waitingPage"));
    m_timer->setInterval(kTickMs);
    connect(m_timer, &QTimer::timeout, this, [this] {
        m_angle = (m_angle + kStepDegrees) % 360;
        update();
    });
}

void WaitingPage::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(palette().color(QPalette::WindowText), kPenWidth);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    QRect circle(0, 0, kDiameter, kDiameter);
    circle.moveCenter(rect().center());
    // Qt counts arcs in sixteenths of a degree, anticlockwise from three o'clock.
    painter.drawArc(circle, -m_angle * 16, kArcDegrees * 16);
}

// The spinner only turns while someone can see it.
void WaitingPage::showEvent(QShowEvent *)
{
    m_timer->start();
}

void WaitingPage::hideEvent(QHideEvent *)
{
    m_timer->stop();
}

}  // namespace velmarine::start
