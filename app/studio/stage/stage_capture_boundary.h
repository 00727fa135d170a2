#pragma once

#include <QList>
#include <QWidget>

#include <array>
#include <functional>

#include "app/core/stage_looks.h"

namespace velmarine::core {
class StudioModel;
class VideoViewSource;
}  // namespace velmarine::core

namespace velmarine::studio {

class StagePanel;

// What the stage shows for each panel index, from the latest session values.
struct StageSlots
{
    std::function<bool(int)> isSlotOccupied;
    std::function<core::VideoViewSource *(int)> videoViewForSlot;
};

// The region recording turns into video frames: a rounded clip, the theme's
// frame colour, and the panel grid with one StagePanel per visible card.
// Everything drawn here is in every recorded frame; overlays are never children.
class StageCaptureBoundary final : public QWidget
{
    Q_OBJECT

public:
    StageCaptureBoundary(const core::StudioModel &model, const core::StageLooks &looks, QWidget *parent = nullptr);

    // Reads the model and the session values and lays the panels out again.
    void refresh(const StageSlots &stageSlots);

    StagePanel *panel(int index) const { return m_panels[index]; }
    int visiblePanels() const;
    QColor frameColor() const;

signals:
    void panelTapped(int index);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void layoutPanels();

    const core::StudioModel &m_model;
    std::array<StagePanel *, 4> m_panels{};
};

}  // namespace velmarine::studio
