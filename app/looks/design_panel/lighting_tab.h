#pragma once

#include <QList>
#include <QWidget>

class QPushButton;

namespace velmarine::looks {

class DesignSwitch;
class LookSlider;
class LooksModel;

// The design panel's beauty and light tab: the one-tap beauty switch, the
// five light sliders and "Reset".
class LightingTab final : public QWidget
{
    Q_OBJECT

public:
    explicit LightingTab(LooksModel &looks, QWidget *parent = nullptr);

    DesignSwitch *beautySwitch() const { return m_beauty; }
    // Soft look, brightness, contrast, warmth, exposure.
    const QList<LookSlider *> &sliders() const { return m_sliders; }
    QPushButton *resetButton() const { return m_reset; }

private:
    void refresh();

    LooksModel &m_looks;
    DesignSwitch *m_beauty;
    QList<LookSlider *> m_sliders;
    QPushButton *m_reset;
};

}  // namespace velmarine::looks
