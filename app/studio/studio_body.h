#pragma once

#include <QScrollArea>

class QLabel;

namespace velmarine::ui {
class ActionTile;
class AppButton;
class GlassPanel;
}  // namespace velmarine::ui

namespace velmarine::studio {

class OfflineBanner;
class StagePreview;
class StudioScreenState;
struct StudioScreenSeams;

// The scrolling column under the top bar: carousel (narrow only), offline
// banner, stage, teleprompter tile or panel, last-recording line, recording
// timer. Only the stage's capture boundary is ever recorded; everything else
// here lies outside it.
class StudioBody final : public QScrollArea
{
    Q_OBJECT

public:
    StudioBody(StudioScreenState &screen, const StudioScreenSeams &seams, QWidget *parent = nullptr);

    // Reads the model and the newest screen values.
    void refresh();
    void setWide(bool wide);
    bool isWide() const { return m_wide; }

    StagePreview *stage() const { return m_stage; }
    OfflineBanner *offlineBanner() const { return m_offline; }
    ui::ActionTile *teleprompterTile() const { return m_teleprompterTile; }
    QWidget *teleprompterWrapper() const { return m_teleprompterWrapper; }
    ui::GlassPanel *lastRecordingPanel() const { return m_lastRecording; }
    QLabel *lastRecordingLabel() const { return m_lastRecordingText; }
    ui::AppButton *shareButton() const { return m_share; }
    QLabel *timerLabel() const { return m_timer; }
    QWidget *carousel() const { return m_carousel; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void sizeStage();

    StudioScreenState &m_screen;
    bool m_wide = false;
    QWidget *m_carousel = nullptr;
    OfflineBanner *m_offline;
    StagePreview *m_stage;
    ui::ActionTile *m_teleprompterTile;
    QWidget *m_teleprompterWrapper;
    QWidget *m_teleprompterPanel = nullptr;
    ui::GlassPanel *m_lastRecording;
    QLabel *m_lastRecordingText;
    ui::AppButton *m_share;
    QLabel *m_timer;
};

}  // namespace velmarine::studio
