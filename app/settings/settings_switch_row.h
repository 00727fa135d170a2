#pragma once

#include <functional>

#include "app/settings/settings_row.h"

namespace velmarine::settings {

// A settings row with a switch at its end. A tap anywhere on the row flips the
// switch and calls the action with the new value; the shown value comes from
// the model through setOn(), which calls nothing.
class SettingsSwitchRow final : public ui::TapControl
{
    Q_OBJECT

public:
    SettingsSwitchRow(SettingsRowText text, std::function<void(bool)> onChanged, QWidget *parent = nullptr);

    const SettingsRowText &content() const { return m_text; }
    bool isOn() const { return m_on; }
    void setOn(bool on);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    SettingsRowText m_text;
    std::function<void(bool)> m_onChanged;
    bool m_on = false;
};

}  // namespace velmarine::settings
