/*
 * Maps a real-valued setting onto the whole-number positions of a QSlider and back. A user's move
 * is turned into a value by sliderValue and emitted as moved; showValue goes the other way with
 * signals blocked. The number above the slider is written only by showValue, so during a drag it
 * follows only if the owner answers moved with a call to it.
 */
#include "app/looks/design_panel/look_slider.h"

#include <QHBoxLayout>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

#include "app/looks/design_panel/design_label.h"
#include "app/looks/design_panel/design_panel_style.h"

namespace velmarine::looks {

namespace style = design_panel_style;

LookSlider::LookSlider(const QString &label, double min, double max, QWidget *parent)
    : QWidget(parent)
    , m_min(min)
    , m_max(max)
    , m_label(new DesignLabel(label, DesignLabel::Tone::text, style::kLabelFont, style::kLabelWeight))
    , m_value(new DesignLabel(QString(), DesignLabel::Tone::muted, style::kLabelFont, style::kLabelWeight))
    , m_slider(new QSlider(Qt::Horizontal))
{
    // Fine enough to pass for continuous: a position is 1/1000 of the range.
    m_slider->setRange(0, style::kSliderTicks);
    // Steps count in ticks: over a range 1 wide, 10 ticks are 0.01, the smallest change the
    // two-decimal label can show, and a page is 0.1.
    m_slider->setSingleStep(10);
    m_slider->setPageStep(100);
    m_slider->setAccessibleName(label);
    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(m_label, 1);
    top->addWidget(m_value);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(2);
    column->addLayout(top);
    column->addWidget(m_slider);
    // Only the user moves the slider while its signals are open: showValue blocks them.
    connect(m_slider, &QSlider::valueChanged, this, [this] { emit moved(sliderValue()); });
}

QString LookSlider::label() const
{
    return m_label->text();
}

QString LookSlider::valueText() const
{
    return m_value->text();
}

double LookSlider::sliderValue() const
{
    // The range is multiplied in first, as a double, so nothing is cut to a whole number. Contrast
    // from 0.5 to 1.5 at tick 250 gives 0.75.
    return m_min + (m_max - m_min) * m_slider->value() / style::kSliderTicks;
}

void LookSlider::showValue(double value)
{
    m_value->setText(valueLabel(value));
    const double clamped = std::clamp(value, m_min, m_max);
    const QSignalBlocker quiet(m_slider);
    // Needs max above min, as their difference is the divisor. For -0.5 to 0.5, the value 0.123
    // lands on tick 623, and 0.8 is clamped to 0.5 and lands on 1000.
    m_slider->setValue(int(std::lround((clamped - m_min) / (m_max - m_min) * style::kSliderTicks)));
}

QString LookSlider::valueLabel(double value)
{
    return QString::number(value, 'f', 2);
}

}  // namespace velmarine::looks
