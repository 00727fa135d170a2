#pragma once

#include <QWidget>

#include <memory>

#include "app/studio/stage/stage_capture_boundary.h"
#include "app/ui/controls/glass_box.h"

namespace velmarine::studio {

// The stage as the studio body places it: a glass border (never recorded)
// around an aspect-ratio box of 16:9 or 9:16 that the capture boundary fills.
// Its height follows its width; the boundary's size is kept a whole multiple of
// the shape (16x9 steps), so captures at the usual sizes have the exact ratio.
class StagePreview final : public QWidget
{
    Q_OBJECT

public:
    StagePreview(const core::StudioModel &model, std::shared_ptr<const core::StageLooks> looks,
                 QWidget *parent = nullptr);

    // Reads the model and the latest session values.
    void refresh(const StageSlots &stageSlots);

    StageCaptureBoundary *captureBoundary() const { return m_boundary; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    // The glass border around the boundary, in the widget.
    QRectF glassRect() const;

signals:
    void panelTapped(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    QRect boundaryRect(const QSize &outer) const;

    const core::StudioModel &m_model;
    const std::shared_ptr<const core::StageLooks> m_looks;
    StageCaptureBoundary *m_boundary;
    ui::GlassBoxPainter m_glass;
};

}  // namespace velmarine::studio
