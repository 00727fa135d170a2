#pragma once

#include "app/ui/controls/tap_control.h"

namespace velmarine::prompter {

// The panel's wide "Next Speaker" button; always enabled.
class NextSpeakerButton final : public ui::TapControl
{
    Q_OBJECT

public:
    explicit NextSpeakerButton(QWidget *parent = nullptr);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

}  // namespace velmarine::prompter
