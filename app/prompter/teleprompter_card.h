#pragma once

#include <QWidget>

#include "app/prompter/backdrop_blur.h"
#include "app/ui/paint/soft_shadow.h"

namespace velmarine::core {
class StudioModel;
}

namespace velmarine::prompter {

class AutoScroller;
class CountdownOverlay;
class NextSpeakerButton;
class PanelIconButton;
class ScriptLineList;
class Teleprompter;

// The teleprompter's frosted card while it is shown: the header with the text
// size, scrolling, edit and close buttons, the line list with the countdown
// over it, and "Next Speaker". It is made when the teleprompter shows and
// goes when it hides, so a reopened card starts at the top of its list. It
// refreshes on every notification of the teleprompter and of the model,
// each of which also restarts the scrolling timer.
class TeleprompterCard final : public QWidget
{
    Q_OBJECT

public:
    TeleprompterCard(Teleprompter &teleprompter, core::StudioModel &model, QWidget *parent = nullptr);
    ~TeleprompterCard() override;

    void refresh();
    // The glass box inside the widget (without the shadow's room).
    QRectF boxRect() const;

    PanelIconButton *smallerButton() const { return m_smaller; }
    PanelIconButton *biggerButton() const { return m_bigger; }
    PanelIconButton *scrollButton() const { return m_scroll; }
    PanelIconButton *editButton() const { return m_edit; }
    PanelIconButton *closeButton() const { return m_close; }
    ScriptLineList *lineList() const { return m_lines; }
    CountdownOverlay *countdown() const { return m_countdown; }
    NextSpeakerButton *nextSpeakerButton() const { return m_next; }
    AutoScroller *autoScroller() const { return m_scroller; }

signals:
    void editScriptRequested();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void modelChanged();

    Teleprompter &m_teleprompter;
    PanelIconButton *m_smaller;
    PanelIconButton *m_bigger;
    PanelIconButton *m_scroll;
    PanelIconButton *m_edit;
    PanelIconButton *m_close;
    ScriptLineList *m_lines;
    CountdownOverlay *m_countdown;
    NextSpeakerButton *m_next;
    AutoScroller *m_scroller;
    ui::SoftShadow m_shadow;
    BackdropBlur m_frost;
};

}  // namespace velmarine::prompter
