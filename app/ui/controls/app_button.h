#pragma once

#include <QTimer>

#include <optional>

#include "app/ui/controls/tap_control.h"

namespace velmarine::ui {

// The app's text and filled buttons (dialog actions, "Reset", "View", the
// snack bar action). Colours follow the palette unless set; while busy it shows
// a small turning progress circle instead of its label.
class AppButton final : public TapControl
{
    Q_OBJECT

public:
    enum class Kind { Text, Filled };

    explicit AppButton(const QString &label, Kind kind = Kind::Text, QWidget *parent = nullptr);

    Kind kind() const { return m_kind; }
    void setIconName(const QString &name);
    const QString &iconName() const { return m_iconName; }
    // Label colour of a text button, fill of a filled one.
    void setColor(const QColor &colour);
    void setLabelColor(const QColor &colour);  // label of a filled button
    void setFontWeight(int weight);
    void setBusy(bool busy);
    bool isBusy() const { return m_busy; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<QColor> m_color;
    std::optional<QColor> m_labelColor;
    Kind m_kind;
    QString m_iconName;
    int m_weight;
    bool m_busy = false;
    int m_spinnerAngle = 0;
    QTimer m_spinner;
};

}  // namespace velmarine::ui
