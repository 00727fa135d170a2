#pragma once

#include <QPointer>
#include <QScrollArea>

#include <functional>
#include <memory>

#include "app/core/call_actions.h"
#include "app/core/panel_pictures.h"
#include "app/core/recording_actions.h"
#include "app/core/teleprompter_controls.h"

class QLabel;
class QPropertyAnimation;
class QScrollBar;

namespace velmarine::core {
class StudioModel;
class StageLooks;
}  // namespace velmarine::core

namespace velmarine::ui {
class ActionTile;
class AppButton;
class ElidedLabel;
class GlassPanel;
}  // namespace velmarine::ui

namespace velmarine::studio {

class OfflineBanner;
class QuickSettingsCarousel;
class StagePreview;

// The scrolling column under the top bar: in the narrow layout the quick
// settings row first, then offline banner, stage, teleprompter tile, and a
// status row that holds the last-recording line or, while recording, the
// timer. Only the stage's capture boundary is ever recorded; everything else
// here lies outside it. Refreshes itself on every notification of the model
// and of the session's parts it holds (any of which may be null).
// Its scroll bar floats over the column's right edge and takes no width, so
// content that grows never moves the stage sideways.
class StudioBody final : public QScrollArea
{
    Q_OBJECT

public:
    StudioBody(core::StudioModel &model, std::shared_ptr<const core::StageLooks> looks, core::CallActions *call,
               core::PanelPictures *pictures, core::RecordingActions *recording, QWidget *parent = nullptr);

    // Reads the model and the session's parts.
    void refresh();
    // The teleprompter and its panel, placed below the stage in the tile's
    // stead while it is shown (the body takes the panel).
    void setTeleprompter(core::TeleprompterControls *teleprompter, QWidget *panel);
    // The tile's action: shows the teleprompter, then scrolls its panel's top
    // to the top of the view.
    void openTeleprompter();
    void setWide(bool wide);
    bool isWide() const { return m_wide; }
    // Makes the quick-settings row that heads the narrow layout: made anew each
    // time the body narrows (so it starts in the middle again), dropped when it widens.
    void setCarouselFactory(std::function<QuickSettingsCarousel *()> make);
    QuickSettingsCarousel *carousel() const;

    StagePreview *stage() const { return m_stage; }
    OfflineBanner *offlineBanner() const { return m_offline; }
    ui::ActionTile *teleprompterTile() const { return m_teleprompterTile; }
    QWidget *teleprompterPanel() const { return m_teleprompterPanel; }
    ui::GlassPanel *lastRecordingPanel() const { return m_lastRecording; }
    ui::ElidedLabel *lastRecordingLabel() const { return m_lastRecordingText; }
    ui::AppButton *shareButton() const { return m_share; }
    QLabel *timerLabel() const { return m_timer; }
    QWidget *statusRow() const { return m_statusRow; }
    // The bar that shows while the column is taller than the body.
    QScrollBar *overlayScrollBar() const { return m_scrollBar; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void sizeStage();
    void revealTeleprompter();
    void placeScrollBar();
    void placeCarousel();

    core::StudioModel &m_model;
    const QPointer<core::CallActions> m_call;
    const QPointer<core::PanelPictures> m_pictures;
    const QPointer<core::RecordingActions> m_recording;
    bool m_wide = false;
    std::function<QuickSettingsCarousel *()> m_makeCarousel;
    QPointer<QuickSettingsCarousel> m_carousel;
    OfflineBanner *m_offline;
    StagePreview *m_stage;
    ui::ActionTile *m_teleprompterTile;
    QPointer<core::TeleprompterControls> m_teleprompter;
    QWidget *m_teleprompterPanel = nullptr;
    QPropertyAnimation *m_reveal;
    QWidget *m_statusRow;
    ui::GlassPanel *m_lastRecording;
    ui::ElidedLabel *m_lastRecordingText;
    ui::AppButton *m_share;
    QLabel *m_timer;
    QScrollBar *m_scrollBar;
};

}  // namespace velmarine::studio
