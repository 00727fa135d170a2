#pragma once

#include "app/accounts/sign_in_style.h"
#include "app/ui/controls/tap_control.h"

namespace velmarine::accounts {

// A button of the sign-in screen, in one of the screen's button styles. While
// dimmed (an action runs) it is drawn at half opacity; what a press does then
// is the form's business.
class SignInButton final : public ui::TapControl
{
    Q_OBJECT

public:
    SignInButton(const QString &label, const sign_in_style::ButtonStyle &style, QWidget *parent = nullptr);

    void setLabel(const QString &label);
    void setDimmed(bool dimmed);
    bool isDimmed() const { return m_dimmed; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    const sign_in_style::ButtonStyle m_style;
    bool m_dimmed = false;
};

}  // namespace velmarine::accounts
