#pragma once

#include <QWidget>

namespace velmarine::core {
class StudioModel;
}

namespace velmarine::looks {

class DesignLabel;
class DesignSwitch;
class DesignTextField;

// The name, title and lower-third switch of one stage panel. The two fields
// are filled once, from the panel's card when the editor is made; from then
// on they hold what the user types, and a change of the card made elsewhere
// (a participant's announcement) does not rewrite them. Every edit goes to
// the model at once.
class LowerThirdNameEditor final : public QWidget
{
    Q_OBJECT

public:
    LowerThirdNameEditor(core::StudioModel &model, int panelIndex, QWidget *parent = nullptr);

    int panelIndex() const { return m_panelIndex; }
    QString heading() const;
    DesignSwitch *showSwitch() const { return m_show; }
    DesignTextField *nameField() const { return m_name; }
    DesignTextField *titleField() const { return m_title; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // The heading and the switch from the model; the fields stay as typed.
    void refresh();

    core::StudioModel &m_model;
    const int m_panelIndex;
    DesignLabel *m_heading;
    DesignSwitch *m_show;
    DesignTextField *m_name;
    DesignTextField *m_title;
};

}  // namespace velmarine::looks
