#pragma once

#include <QWidget>

class QSlider;

namespace velmarine::looks {

class DesignLabel;

// One light value: its label and the value with two decimals above a slider
// from min to max. The slider shows the value clamped into its range and the
// label the value itself; showing a value never reports a change, so a
// clamped or rounded position is never written back.
class LookSlider final : public QWidget
{
    Q_OBJECT

public:
    LookSlider(const QString &label, double min, double max, QWidget *parent = nullptr);

    QString label() const;
    QString valueText() const;
    double min() const { return m_min; }
    double max() const { return m_max; }
    QSlider *slider() const { return m_slider; }
    // The value the slider's position stands for.
    double sliderValue() const;

    void showValue(double value);

    // "0.65", "-0.50", "1.00".
    static QString valueLabel(double value);

signals:
    // The user moved the slider (every step while dragging).
    void moved(double value);

private:
    double m_min;
    double m_max;
    DesignLabel *m_label;
    DesignLabel *m_value;
    QSlider *m_slider;
};

}  // namespace velmarine::looks
