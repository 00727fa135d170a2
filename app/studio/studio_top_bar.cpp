/*
 * Builds the bar's controls once and wires them up: choices in the drop-downs go to the model's
 * stage, a Join goes to the call, and the theme button toggles the settings. Labels and icons come
 * back the other way, through refresh, which runs at the end of construction and then on each
 * changed signal of the model. The handlers here set no label themselves.
 */
#include "app/studio/studio_top_bar.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QPointer>
#include <QVBoxLayout>

#include "app/core/call_actions.h"
#include "app/core/studio_model.h"
#include "app/studio/brand_title.h"
#include "app/studio/code_row.h"
#include "app/studio/join_field.h"
#include "app/studio/room_code_chip.h"
#include "app/studio/studio_screen_rules.h"
#include "app/studio/studio_screen_style.h"
#include "app/ui/controls/app_icon_badge.h"
#include "app/ui/controls/dropdown_button.h"
#include "app/ui/controls/round_icon_button.h"
#include "app/ui/theme/app_palette.h"
#include "platform/util/detached_task.h"

namespace velmarine::studio {

using namespace studio_screen_style;

StudioTopBar::StudioTopBar(core::StudioModel &model, QLineEdit *codeEditor, core::CallActions *call, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_theme(new ui::RoundIconButton(QStringLiteral("dark_mode"), QStringLiteral("Theme")))
    , m_settings(new ui::RoundIconButton(QStringLiteral("settings"), QStringLiteral("Settings")))
    , m_chip(new RoomCodeChip)
    , m_join(new JoinField(codeEditor,
                           [call = QPointer<core::CallActions>(call)](const QString &code) {
                               // The guarded pointer is null when no call was given and also once
                               // the call object is gone, so the field may outlive it.
                               if (call)
                                   util::startDetached(call->joinRoom(code), QStringLiteral("Join"));
                           }))
    , m_panelCount(new ui::DropdownButton(QStringLiteral("people"),
                                          [&model](const QVariant &n) { model.stage().choosePanelCount(n.toInt()); }))
    , m_shape(new ui::DropdownButton(QStringLiteral("crop_16_9"), [&model](const QVariant &ratio) {
        // The item's value is the enum's number, put in by the shapes loop below, so the cast
        // gives back the same ratio.
        model.stage().setAspectRatio(static_cast<core::StudioAspectRatio>(ratio.toInt()));
    }))
{
    setObjectName(QStringLiteral("studioTopBar"));
    m_theme->setObjectName(QStringLiteral("themeButton"));
    m_settings->setObjectName(QStringLiteral("settingsButton"));
    m_panelCount->setObjectName(QStringLiteral("panelCountDropdown"));
    m_shape->setObjectName(QStringLiteral("shapeDropdown"));
    connect(m_theme, &QAbstractButton::clicked, &model.settings(), &core::StudioSettings::toggleTheme);

    QList<ui::MenuItem> counts;
    // Each item carries its number as its value, so picking the third hands 3 to choosePanelCount.
    for (int n = 1; n <= 4; ++n)
        counts.append(ui::MenuItem{panelCountLabel(n), n, {}});
    m_panelCount->setItems(counts);
    QList<ui::MenuItem> shapes;
    for (const auto ratio : {core::StudioAspectRatio::landscape16x9, core::StudioAspectRatio::vertical9x16})
        shapes.append(ui::MenuItem{shapeItemLabel(ratio), int(ratio), {}});
    m_shape->setItems(shapes);

    auto *firstRow = new QHBoxLayout;
    firstRow->setSpacing(8);
    firstRow->addWidget(new ui::AppIconBadge(kIconBadgeSize));
    firstRow->addWidget(new BrandTitle);
    firstRow->addStretch(1);
    firstRow->addWidget(m_theme);
    firstRow->addWidget(m_settings);

    m_codeRow = new CodeRow(m_chip, m_join, m_panelCount, m_shape);
    auto *layout = new QVBoxLayout(this);
    // The extra pixel at the bottom keeps the rows clear of the border line that paintEvent draws
    // in the last pixel row.
    layout->setContentsMargins(kTopBarPaddingH, kTopBarPaddingV, kTopBarPaddingH, kTopBarPaddingV + 1);
    layout->setSpacing(kTopBarRowGap);
    layout->addLayout(firstRow);
    layout->addWidget(m_codeRow);
    connect(&m_model, &core::StudioModel::changed, this, &StudioTopBar::refresh);
    // The signal reports later changes; without this call the chip and the drop-downs would lack
    // the model's values until the first one.
    refresh();
}

void StudioTopBar::refresh()
{
    // The icon shows the theme a click leads to, not the current one: light_mode while the dark
    // theme is on.
    m_theme->setIconName(m_model.settings().darkMode() ? QStringLiteral("light_mode") : QStringLiteral("dark_mode"));
    m_chip->setCode(m_model.roomCode(), m_model.liveCount());
    m_panelCount->setLabel(panelCountLabel(m_model.stage().panelCount()));
    m_shape->setLabel(shapeLabel(m_model.stage().aspectRatio()));
    update();
}

void StudioTopBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const ui::AppPalette palette = ui::AppPalette::of(this);
    painter.fillRect(rect(), palette.topBarFill);
    // Drawn after the fill, which would otherwise cover it.
    painter.fillRect(QRect(0, height() - 1, width(), 1), palette.border);
}

}  // namespace velmarine::studio
