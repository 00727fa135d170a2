#pragma once

#include <QWidget>

#include <functional>

class QLineEdit;

namespace velmarine::studio {

class CodeRow;
class DropdownButton;
class JoinField;
class RoundIconButton;
class RoomCodeChip;
class StudioModel;

// The strip at the top of the studio: icon, title, theme and settings buttons,
// then the code row. Refreshed in place on every model notification.
class StudioTopBar final : public QWidget
{
    Q_OBJECT

public:
    // codeEditor: the screen's lasting join-field editor. onJoin: the join of
    // the newest screen; onSettings: opens the settings sheet over this bar.
    StudioTopBar(StudioModel &model, QLineEdit *codeEditor, std::function<void(QString)> onJoin,
                 std::function<void()> onSettings, QWidget *parent = nullptr);

    void refresh();

    RoomCodeChip *roomCodeChip() const { return m_chip; }
    JoinField *joinField() const { return m_join; }
    DropdownButton *panelCountDropdown() const { return m_panelCount; }
    DropdownButton *shapeDropdown() const { return m_shape; }
    RoundIconButton *themeButton() const { return m_theme; }
    RoundIconButton *settingsButton() const { return m_settings; }
    CodeRow *codeRow() const { return m_codeRow; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    StudioModel &m_model;
    RoundIconButton *m_theme;
    RoundIconButton *m_settings;
    RoomCodeChip *m_chip;
    JoinField *m_join;
    DropdownButton *m_panelCount;
    DropdownButton *m_shape;
    CodeRow *m_codeRow;
};

}  // namespace velmarine::studio
