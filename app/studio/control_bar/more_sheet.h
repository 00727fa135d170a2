#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

#include "app/core/beauty_switch.h"
#include "app/core/call_actions.h"

class QLabel;
class QVBoxLayout;

namespace velmarine::ui {
class BottomSheet;
class SheetListRow;
}  // namespace velmarine::ui

namespace velmarine::studio {

// The body of the control bar's More sheet: the camera list, the invite and
// beauty rows, and the fixed recording format. Its content is fixed when it is
// made, from the session's cameras then; rows that leave the sheet close it
// before they act.
class MoreSheet final : public QWidget
{
    Q_OBJECT

public:
    // context: the control bar, whose palette the sheet follows. call: the
    // cameras and the choice; none: no camera found. beauty: what the beauty
    // row shows and flips; none: the row reads off and only closes the sheet.
    // openInvite: what the invite row opens over the context once the sheet
    // has closed; none: the row only closes the sheet.
    MoreSheet(QWidget *context, core::CallActions *call, std::shared_ptr<core::BeautySwitch> beauty = nullptr,
              std::function<void(QWidget *context)> openInvite = {}, QWidget *parent = nullptr);

    // Opens the sheet over the context's window.
    static ui::BottomSheet *open(QWidget *context, core::CallActions *call,
                                 std::shared_ptr<core::BeautySwitch> beauty = nullptr,
                                 std::function<void(QWidget *context)> openInvite = {});

    QStringList headings() const;
    // One per camera, or the single "No camera found" row.
    const QList<ui::SheetListRow *> &cameraRows() const { return m_cameraRows; }
    ui::SheetListRow *inviteRow() const { return m_invite; }
    ui::SheetListRow *beautyRow() const { return m_beauty; }
    ui::SheetListRow *formatRow() const { return m_format; }

    // Closes the sheet, then asks for the camera without waiting.
    void chooseCameraFromSheet(int index);

private:
    void addHeading(const QString &text);
    ui::SheetListRow *addRow(const QString &iconName, const QString &title);

    QPointer<QWidget> m_context;
    const QPointer<core::CallActions> m_call;
    const std::shared_ptr<core::BeautySwitch> m_beautySwitch;
    const std::function<void(QWidget *)> m_openInvite;
    const QList<core::CameraDevice> m_cameras;
    const std::optional<QString> m_chosenCameraId;
    QVBoxLayout *m_layout;
    QList<QLabel *> m_headings;
    QList<ui::SheetListRow *> m_cameraRows;
    ui::SheetListRow *m_invite = nullptr;
    ui::SheetListRow *m_beauty = nullptr;
    ui::SheetListRow *m_format = nullptr;
};

}  // namespace velmarine::studio
