#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include "app/studio/panel_sheet/panel_sheet_rules.h"
#include "app/studio/panel_sheet/slot_move_actions.h"

class QLabel;
class QVBoxLayout;

namespace velmarine::core {
class StudioModel;
}
namespace velmarine::ui {
class BottomSheet;
class SheetListRow;
}  // namespace velmarine::ui

namespace velmarine::studio {

class MoveChips;

// The sheet of a tapped stage panel. The own panel offers "Edit name &
// title"; a peer's panel that too and "Move to panel" chips; an empty panel
// the room code, "Invite a guest" and a row per guest who could move here.
// Who stands where is taken once, when it opens; names and the room code
// follow the model while it is open. Every action closes the sheet first.
class PanelSheet final : public QWidget
{
    Q_OBJECT

public:
    // context: the widget that opened the sheet; the dialogs that follow open over it.
    PanelSheet(QWidget *context, core::StudioModel &model, int index, SlotMoveActions actions,
               QWidget *parent = nullptr);

    const PanelSheetState &state() const { return m_state; }
    QString title() const;
    // Null where the panel's kind has none.
    ui::SheetListRow *editRow() const { return m_edit; }
    ui::SheetListRow *inviteRow() const { return m_invite; }
    MoveChips *moveChips() const { return m_chips; }
    QLabel *emptyText() const { return m_emptyText; }
    // One per guest who could move here, in panel order.
    const QList<ui::SheetListRow *> &moveHereRows() const { return m_moveHere; }

    // Reads the names and the room code again.
    void refresh();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString nameAt(int index) const;
    // Closes the sheet, then runs the action (the sheet is gone soon after).
    void leaveSheet(const std::function<void(QWidget *context)> &action);

    QPointer<QWidget> m_context;
    core::StudioModel &m_model;
    SlotMoveActions m_actions;
    PanelSheetState m_state;
    QList<PanelSheetState::Target> m_peerTargets;
    QVBoxLayout *m_layout;
    QLabel *m_title;
    ui::SheetListRow *m_edit = nullptr;
    ui::SheetListRow *m_invite = nullptr;
    MoveChips *m_chips = nullptr;
    QLabel *m_emptyText = nullptr;
    QList<ui::SheetListRow *> m_moveHere;
};

// A tap on a stage panel: the panel's sheet over the context's window, as tall
// as the window allows.
ui::BottomSheet *openPanelSheet(QWidget *context, core::StudioModel &model, int index, SlotMoveActions actions);

}  // namespace velmarine::studio
