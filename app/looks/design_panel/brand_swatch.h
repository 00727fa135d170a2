#pragma once

#include <QRgb>

#include <optional>

#include "app/ui/controls/tap_control.h"

namespace velmarine::looks {

// One brand colour to choose, a circle filled with it; without a colour, the
// swatch that takes the brand colour away (a gradient with sparkles).
class BrandSwatch final : public ui::TapControl
{
    Q_OBJECT

public:
    explicit BrandSwatch(std::optional<QRgb> colour, QWidget *parent = nullptr);

    std::optional<QRgb> colour() const { return m_colour; }
    bool isSelected() const { return m_selected; }
    // Selected when it shows the brand colour: the same 32-bit value, or none for none.
    void showBrandColor(std::optional<QRgb> brandColor);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::optional<QRgb> m_colour;
    bool m_selected = false;
};

}  // namespace velmarine::looks
