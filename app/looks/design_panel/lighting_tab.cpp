/*
 * Shows the model's look settings as a switch and a table-driven set of sliders, and sends user
 * input back to the model. Data runs in a circle: a control reports a change, the model is told,
 * and its changed signal leads to refresh, which puts the stored values into the controls.
 * DesignSwitch::setOn and LookSlider::showValue report nothing back, which keeps that circle from
 * running on.
 */
#include "app/looks/design_panel/lighting_tab.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <array>

#include "app/looks/design_panel/design_label.h"
#include "app/looks/design_panel/design_panel_style.h"
#include "app/looks/design_panel/design_switch.h"
#include "app/looks/design_panel/look_slider.h"
#include "app/looks/looks_model.h"
#include "app/ui/theme/app_fonts.h"

namespace velmarine::looks {

namespace style = design_panel_style;

namespace {

// Ties a slider to the getter it shows and to the optional it writes, so one loop can build the
// rows and another can refresh them without naming a setting.
struct SliderRow
{
    const char *label;
    double min;
    double max;
    double (LookSettings::*read)() const;
    std::optional<double> LightChanges::*write;
};

// The order here is the order on screen and in m_sliders, which refresh and the users of sliders()
// index by position. Moving a row therefore changes what sliders() returns at that index.
const std::array<SliderRow, 5> kSliderRows{{
    {"Soft look", 0, 1, &LookSettings::softLook, &LightChanges::softLook},
    {"Brightness", -0.5, 0.5, &LookSettings::brightness, &LightChanges::brightness},
    {"Contrast", 0.5, 1.5, &LookSettings::contrast, &LightChanges::contrast},
    {"Warmth", -0.5, 0.5, &LookSettings::warmth, &LightChanges::warmth},
    {"Exposure", -0.5, 0.5, &LookSettings::exposure, &LightChanges::exposure},
}};

}  // namespace

LightingTab::LightingTab(LooksModel &looks, QWidget *parent)
    : QWidget(parent)
    , m_looks(looks)
    , m_beauty(new DesignSwitch)
    , m_reset(new QPushButton(QStringLiteral("Reset")))
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    auto *beautyRow = new QHBoxLayout;
    beautyRow->setContentsMargins(0, 0, 0, 0);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    texts->addWidget(new DesignLabel(QStringLiteral("1-Tap Beauty"), DesignLabel::Tone::text, style::kRowTitleFont,
                                     style::kRowTitleWeight));
    texts->addWidget(new DesignLabel(QStringLiteral("Soft skin glow on every camera"), DesignLabel::Tone::muted,
                                     style::kRowSubtitleFont));
    beautyRow->addLayout(texts, 1);
    beautyRow->addWidget(m_beauty);
    m_beauty->setAccessibleName(QStringLiteral("1-Tap Beauty"));
    column->addLayout(beautyRow);
    // The stored value flips, whatever the switch showed.
    connect(m_beauty, &DesignSwitch::flipRequested, this, [this] { m_looks.toggleBeauty(); });

    for (const SliderRow &row : kSliderRows) {
        auto *slider = new LookSlider(QString::fromLatin1(row.label), row.min, row.max);
        // Only the member named by the row is assigned: moving Warmth to 0.2 sets changes.warmth
        // and no other. The member pointer is copied into the lambda, which outlives the loop.
        connect(slider, &LookSlider::moved, this, [this, write = row.write](double value) {
            LightChanges changes;
            changes.*write = value;
            m_looks.updateLook(changes);
        });
        column->addWidget(slider);
        m_sliders.append(slider);
    }

    m_reset->setFlat(true);
    m_reset->setCursor(Qt::PointingHandCursor);
    m_reset->setFont(ui::appFont(style::kLabelFont, style::kLabelWeight));
    auto *resetRow = new QHBoxLayout;
    resetRow->addStretch(1);
    resetRow->addWidget(m_reset);
    column->addLayout(resetRow);
    connect(m_reset, &QPushButton::clicked, this, [this] { m_looks.resetLook(); });

    connect(&m_looks, &LooksModel::changed, this, &LightingTab::refresh);
    // The controls hold no model values until this first call; later ones come from the changed
    // signal.
    refresh();
}

void LightingTab::refresh()
{
    const LookSettings &look = m_looks.look();
    m_beauty->setOn(look.beautyOn());
    // Slider i belongs to row i because the constructor appended them in table order.
    for (std::size_t i = 0; i < kSliderRows.size(); ++i)
        m_sliders[int(i)]->showValue((look.*kSliderRows[i].read)());
}

}  // namespace velmarine::looks
