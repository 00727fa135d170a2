#pragma once

#include <QWidget>

class QLineEdit;

namespace velmarine::core {
class CallActions;
class StudioModel;
}  // namespace velmarine::core
namespace velmarine::ui {
class DropdownButton;
class RoundIconButton;
}  // namespace velmarine::ui

namespace velmarine::studio {

class CodeRow;
class JoinField;
class RoomCodeChip;

// The strip at the top of the studio: icon, title, theme and settings buttons,
// then the code row. Refreshes itself in place on every model notification.
class StudioTopBar final : public QWidget
{
    Q_OBJECT

public:
    // codeEditor: the page's lasting join-field editor. call: joins the room
    // of a code; none: Join does nothing.
    StudioTopBar(core::StudioModel &model, QLineEdit *codeEditor, core::CallActions *call, QWidget *parent = nullptr);

    void refresh();

    RoomCodeChip *roomCodeChip() const { return m_chip; }
    JoinField *joinField() const { return m_join; }
    ui::DropdownButton *panelCountDropdown() const { return m_panelCount; }
    ui::DropdownButton *shapeDropdown() const { return m_shape; }
    ui::RoundIconButton *themeButton() const { return m_theme; }
    ui::RoundIconButton *settingsButton() const { return m_settings; }
    CodeRow *codeRow() const { return m_codeRow; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    core::StudioModel &m_model;
    ui::RoundIconButton *m_theme;
    ui::RoundIconButton *m_settings;
    RoomCodeChip *m_chip;
    JoinField *m_join;
    ui::DropdownButton *m_panelCount;
    ui::DropdownButton *m_shape;
    CodeRow *m_codeRow;
};

}  // namespace velmarine::studio
