#pragma once

#include "app/ui/controls/tap_control.h"

namespace velmarine::studio {

// The big red record button: "REC" while idle, a white stop square while
// recording, with a glow that grows stronger while recording. Always enabled.
class RecordButton final : public ui::TapControl
{
    Q_OBJECT

public:
    explicit RecordButton(QWidget *parent = nullptr);

    void setRecording(bool recording);
    bool isRecording() const { return m_recording; }
    QRectF discRect() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    QPainterPath focusShape() const override;

private:
    bool m_recording = false;
};

}  // namespace velmarine::studio
