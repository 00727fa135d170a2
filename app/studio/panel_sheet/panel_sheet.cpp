/*
 * Builds the sheet for one tapped panel and turns a tap on it into a follow-up action. The
 * constructor takes a snapshot of who holds which panel, and that snapshot alone decides which
 * rows and chips exist. refresh() then fills in the texts, once at the end of construction and
 * again on each model change, without adding or removing widgets. The click handlers pass their
 * work to leaveSheet(), which closes the sheet before running it.
 */
#include "app/studio/panel_sheet/panel_sheet.h"

#include <algorithm>

#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "app/core/studio_model.h"
#include "app/invite/invite_guest_dialog.h"
#include "app/studio/panel_sheet/move_chips.h"
#include "app/studio/panel_sheet/name_title_dialog.h"
#include "app/studio/panel_sheet/panel_sheet_style.h"
#include "app/ui/overlay/bottom_sheet.h"
#include "app/ui/overlay/overlay_host.h"
#include "app/ui/overlay/overlay_route.h"
#include "app/ui/overlay/sheet_list_row.h"
#include "app/ui/overlay/sheet_surface.h"
#include "app/ui/theme/app_fonts.h"
#include "app/ui/theme/app_palette.h"

namespace velmarine::studio {

namespace style = panel_sheet_style;

namespace {

// The label has no parent until a layout takes it. Its colour is a palette role, not a fixed
// colour, so it follows palette changes.
QLabel *sheetLabel(const QString &text, double size, int weight, QPalette::ColorRole role)
{
    auto *label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);  // names come from peers
    label->setWordWrap(true);
    label->setFont(ui::appFont(size, weight));
    label->setForegroundRole(role);
    return label;
}

// Takes the snapshot of the tapped panel and its move targets. With own panel 0 and tapped panel
// 1, otherSlots holds 1, 2 and 3, and the targets become 2 and 3.
PanelSheetState stateFor(const core::StudioModel &model, int index, const SlotMoveActions &actions)
{
    // Calling an empty std::function throws, so a missing callback counts as "no peer".
    const auto held = [&actions](int slot) { return actions.isSlotHeldByPeer && actions.isSlotHeldByPeer(slot); };
    PanelSheetState state;
    state.index = index;
    state.mine = model.stage().mySlot() == index;
    state.heldByPeer = held(index);
    for (const int slot : actions.otherSlots) {
        if (slot != index)
            state.targets.append({slot, held(slot)});
    }
    // The order matters later: a chip's position is used as an index into this list.
    std::sort(state.targets.begin(), state.targets.end(),
              [](const auto &a, const auto &b) { return a.index < b.index; });
    return state;
}

}  // namespace

// The snapshot reads m_actions, not the moved-from parameter. This relies on m_actions being
// declared before m_state, because members are initialised in declaration order.
PanelSheet::PanelSheet(QWidget *context, core::StudioModel &model, int index, SlotMoveActions actions, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_model(model)
    , m_actions(std::move(actions))
    , m_state(stateFor(model, index, m_actions))
    , m_layout(new QVBoxLayout(this))
    , m_title(sheetLabel(QString(), style::kTitleFont, style::kTitleWeight, QPalette::WindowText))
{
    setObjectName(QStringLiteral("panelSheet"));
    // The top margin is 10 + 4 + 14 = 28, which keeps the title clear of the handle that
    // paintEvent() draws at height 10.
    m_layout->setContentsMargins(style::kPaddingH, style::kPaddingTop + style::kHandleHeight + style::kHandleGap,
                                 style::kPaddingH, style::kPaddingBottom);
    m_layout->setSpacing(0);
    m_layout->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_title->setObjectName(QStringLiteral("panelSheetTitle"));
    m_layout->addWidget(m_title);
    m_layout->addSpacing(style::kTitleGap);
    const int i = m_state.index;

    if (m_state.mine || m_state.heldByPeer) {
        m_edit = new ui::SheetListRow(QStringLiteral("edit"), QStringLiteral("Edit name & title"));
        m_layout->addWidget(m_edit);
        connect(m_edit, &QAbstractButton::clicked, this, [this, i] {
            // The inner lambda captures the model instead of this, because it runs after the sheet
            // has been closed.
            core::StudioModel &model = m_model;
            leaveSheet([&model, i](QWidget *context) { openNameAndTitleDialog(context, model, i); });
        });
        // The own panel cannot be moved from here.
        if (m_state.heldByPeer && !m_state.targets.isEmpty()) {
            m_layout->addSpacing(style::kTitleGap);
            m_layout->addWidget(sheetLabel(QStringLiteral("Move to panel"), style::kLabelFont, style::kLabelWeight,
                                           QPalette::Mid));  // mutedText
            m_layout->addSpacing(style::kLabelGap);
            // The handler keeps its own copy of the targets to turn a chip position into a panel
            // index. With own panel 1 and tapped panel 2 the targets are 0 and 3, so position 1
            // means panel 3.
            const QList<PanelSheetState::Target> targets = m_state.targets;
            m_chips = new MoveChips(static_cast<int>(targets.size()), [this, i, targets](int position) {
                // The callback is copied out of the sheet for the same reason: the action must not
                // depend on the sheet's members.
                const auto move = m_actions.movePeer;
                const int to = targets[position].index;
                leaveSheet([move, i, to](QWidget *) {
                    if (move)
                        move(i, to);
                });
            });
            m_layout->addWidget(m_chips);
        }
    } else {
        m_emptyText = sheetLabel(QString(), style::kTextFont, 400, QPalette::WindowText);
        m_emptyText->setObjectName(QStringLiteral("panelSheetEmptyText"));
        m_layout->addWidget(m_emptyText);
        m_layout->addSpacing(style::kTitleGap);
        m_invite = new ui::SheetListRow(QStringLiteral("person_add"), QStringLiteral("Invite a guest"));
        m_layout->addWidget(m_invite);
        connect(m_invite, &QAbstractButton::clicked, this, [this] {
            core::StudioModel &model = m_model;
            leaveSheet([&model](QWidget *context) { invite::openInviteDialog(context, model); });
        });
        // Only targets with a peer get a row, since an empty panel has nobody to move. m_moveHere
        // and m_peerTargets grow together, so the same index in both names one guest; refresh()
        // depends on that.
        for (const PanelSheetState::Target &target : m_state.targets) {
            if (!target.heldByPeer)
                continue;
            auto *row = new ui::SheetListRow(QStringLiteral("swap_horiz"), QString());
            m_layout->addWidget(row);
            const int from = target.index;
            // The direction is the reverse of the chips': from the row's panel to the tapped one.
            connect(row, &QAbstractButton::clicked, this, [this, from, i] {
                const auto move = m_actions.movePeer;
                leaveSheet([move, from, i](QWidget *) {
                    if (move)
                        move(from, i);
                });
            });
            m_moveHere.append(row);
            m_peerTargets.append(target);
        }
    }

    // With this as the receiver, Qt drops the connection when the sheet is destroyed.
    connect(&model, &core::StudioModel::changed, this, &PanelSheet::refresh);
    // The title, the chips and several rows were created with empty text, so this first call is
    // what labels them.
    refresh();
}

QString PanelSheet::title() const
{
    return m_title->text();
}

QString PanelSheet::nameAt(int index) const
{
    // An index with no speaker entry gives an empty name, and the labels are then built around it.
    const auto &speakers = m_model.stage().speakers();
    return index >= 0 && index < speakers.size() ? speakers[index].name() : QString();
}

// Updates only the widgets that the panel's kind created; the snapshot is not taken again, so a
// peer who arrives or leaves meanwhile changes names at most, not the choices offered.
void PanelSheet::refresh()
{
    m_title->setText(panelSheetTitle(m_state, nameAt(m_state.index)));
    if (m_chips) {
        for (int position = 0; position < m_state.targets.size(); ++position) {
            const PanelSheetState::Target &target = m_state.targets[position];
            m_chips->setLabel(position, moveChipLabel(target, nameAt(target.index)));
        }
    }
    if (m_emptyText)
        m_emptyText->setText(emptyPanelText(m_model.roomCode()));
    for (int n = 0; n < m_moveHere.size(); ++n) {
        const QString label = moveHereLabel(m_peerTargets[n].index, nameAt(m_peerTargets[n].index));
        m_moveHere[n]->setText(label);
        m_moveHere[n]->setAccessibleName(label);
    }
}

void PanelSheet::leaveSheet(const std::function<void(QWidget *)> &action)
{
    // Copied first: the sheet is deleted soon after it closes.
    const std::function<void(QWidget *)> run = action;
    // Closing may take the opening widget down with it. The guarded pointer then turns null and
    // the action is dropped, even a move that does not use the widget.
    const QPointer<QWidget> context = m_context;
    ui::closeCurrentRoute(this);
    if (run && context)
        run(context);
}

void PanelSheet::paintEvent(QPaintEvent *)
{
    // The sheet's own surface, following a theme switch while it is open.
    QPainter painter(this);
    // The handle is centred: at a sheet width of 400 it starts at (400 - 44) / 2 = 178.
    ui::paintThemedSheetSurface(
        painter, this,
        QRectF((width() - style::kHandleWidth) / 2.0, style::kPaddingTop, style::kHandleWidth, style::kHandleHeight));
}

ui::BottomSheet *openPanelSheet(QWidget *context, core::StudioModel &model, int index, SlotMoveActions actions)
{
    // Checked before the sheet is created, so a null result leaves nothing behind to delete.
    if (!context || !ui::OverlayHost::of(context))
        return nullptr;
    ui::SheetOptions options;
    options.scrollControlled = true;
    return ui::BottomSheet::open(context, new PanelSheet(context, model, index, std::move(actions)), options);
}

}  // namespace velmarine::studio
