/*
 * Fills a bottom sheet with camera, sharing and format rows, built once from the session's state
 * at that moment. The rows are not updated while the sheet is open, because a click on an active
 * row closes it. Closing leads to the sheet's deletion, so the handlers that act afterwards first
 * copy what they need into locals. open() is the way in: it creates the content and hands it to
 * the bottom sheet.
 */
#include "app/studio/control_bar/more_sheet.h"

#include <QLabel>
#include <QVBoxLayout>

#include "app/studio/control_bar/control_bar_rules.h"
#include "app/studio/control_bar/control_bar_style.h"
#include "app/ui/overlay/bottom_sheet.h"
#include "app/ui/overlay/overlay_route.h"
#include "app/ui/overlay/overlay_style.h"
#include "app/ui/overlay/sheet_list_row.h"
#include "app/ui/theme/app_fonts.h"
#include "app/ui/theme/app_palette.h"
#include "platform/util/detached_task.h"

namespace velmarine::studio {

namespace style = control_bar_style;

namespace {
const QString kCheckIcon = QStringLiteral("check_circle");
}

// The camera list and the chosen id are read once here. The row handlers keep an index into that
// list, so it has to stay as it is for as long as the rows exist. Without a session the list is
// empty and no camera is chosen.
MoreSheet::MoreSheet(QWidget *context, core::CallActions *call, std::shared_ptr<core::BeautySwitch> beauty,
                     std::function<void(QWidget *)> openInvite, QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_call(call)
    , m_beautySwitch(std::move(beauty))
    , m_openInvite(std::move(openInvite))
    , m_cameras(call ? call->cameras() : QList<core::CameraDevice>())
    , m_chosenCameraId(call ? call->chosenCameraId() : std::nullopt)
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("moreSheet"));
    m_layout->setContentsMargins(style::kSheetPaddingH, style::kSheetPaddingTop, style::kSheetPaddingH,
                                 style::kSheetPaddingBottom);
    m_layout->setSpacing(0);

    addHeading(QStringLiteral("Camera"));
    if (m_cameras.isEmpty()) {
        // The placeholder is disabled and has no click handler, but it is still added to
        // m_cameraRows, which then has one entry while m_cameras has none.
        auto *none = addRow(QStringLiteral("videocam_off"), QStringLiteral("No camera found"));
        none->setEnabled(false);
        m_cameraRows.append(none);
    }
    // Is -1 when the chosen camera is not in the list; no index equals that, so no row gets the
    // mark.
    const int checked = checkedCameraIndex(m_cameras, m_chosenCameraId);
    for (int i = 0; i < m_cameras.size(); ++i) {
        auto *row = addRow(QStringLiteral("videocam"), cameraRowLabel(m_cameras[i], i));
        if (i == checked)
            row->setTrailingIcon(kCheckIcon, style::kCheckGreen);
        // The index is captured by value, since the loop variable is gone by the time of a click.
        connect(row, &QAbstractButton::clicked, this, [this, i] { chooseCameraFromSheet(i); });
        m_cameraRows.append(row);
    }

    // Invite opens its dialog once the sheet has closed; beauty flips first.
    addHeading(QStringLiteral("Share & Look"));
    m_invite = addRow(QStringLiteral("mail"), QStringLiteral("Invite via Email / Phone"));
    connect(m_invite, &QAbstractButton::clicked, this, [this] {
        // Copied first: the sheet is deleted soon after it closes.
        const std::function<void(QWidget *)> openInvite = m_openInvite;
        const QPointer<QWidget> context = m_context;
        ui::closeCurrentRoute(this);
        // The context is checked as well, because the dialog opens over that widget and not over
        // the closing sheet.
        if (openInvite && context)
            openInvite(context);
    });
    // A missing switch reads as OFF, and the row still closes the sheet when clicked.
    const bool beautyOn = m_beautySwitch && m_beautySwitch->beautyOn();
    m_beauty = addRow(QStringLiteral("auto_awesome"),
                      QStringLiteral("1-Tap Beauty: %1").arg(beautyOn ? QStringLiteral("ON") : QStringLiteral("OFF")));
    connect(m_beauty, &QAbstractButton::clicked, this, [this] {
        // Runs while the sheet still exists, as the switch is one of its members. The row's label
        // keeps its old text, and the next sheet reads the new state.
        if (m_beautySwitch)
            m_beautySwitch->toggleBeauty();
        ui::closeCurrentRoute(this);
    });

    addHeading(QStringLiteral("Recording format"));
    // The format is fixed: the row only says which it is.
    m_format = addRow(QStringLiteral("movie"), QStringLiteral("MP4 (H.264 / AAC)"));
    m_format->setTrailingIcon(kCheckIcon, style::kCheckGreen);
    m_format->setEnabled(false);
}

ui::BottomSheet *MoreSheet::open(QWidget *context, core::CallActions *call, std::shared_ptr<core::BeautySwitch> beauty,
                                 std::function<void(QWidget *)> openInvite)
{
    ui::SheetOptions options;
    options.scrollControlled = false;
    // The theme is taken from the widget that opens the sheet, at the moment of opening.
    options.background = ui::AppPalette::of(context).isDark ? ui::overlay_style::kSheetSurfaceDark
                                                            : ui::overlay_style::kSheetSurfaceLight;
    return ui::BottomSheet::open(context, new MoreSheet(context, call, std::move(beauty), std::move(openInvite)),
                                 options);
}

QStringList MoreSheet::headings() const
{
    QStringList texts;
    for (const QLabel *heading : m_headings)
        texts.append(heading->text());
    return texts;
}

void MoreSheet::addHeading(const QString &text)
{
    auto *heading = new QLabel(text);
    heading->setTextFormat(Qt::PlainText);
    heading->setFont(ui::appFont(style::kHeadingFont, style::kHeadingWeight));
    // Asks the context for the palette, since open() creates the sheet without a parent and it is
    // not yet part of the window while its constructor runs.
    heading->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                               .arg(ui::AppPalette::of(m_context).mutedText.name(QColor::HexArgb)));
    // The gap goes before each heading but the first, which already has the sheet's top padding:
    // three headings give two gaps of 10.
    if (!m_headings.isEmpty())
        m_layout->addSpacing(style::kHeadingTopGap);
    m_layout->addWidget(heading);
    m_headings.append(heading);
}

// The row gets its parent from the layout, which already belongs to the sheet, so the caller may
// keep the pointer but must not delete it.
ui::SheetListRow *MoreSheet::addRow(const QString &iconName, const QString &title)
{
    auto *row = new ui::SheetListRow(iconName, title);
    m_layout->addWidget(row);
    return row;
}

void MoreSheet::chooseCameraFromSheet(int index)
{
    // An index outside the list does nothing and leaves the sheet open.
    if (index < 0 || index >= m_cameras.size())
        return;
    // A copy, not a reference into m_cameras, because the list goes with the sheet.
    const QString deviceId = m_cameras[index].deviceId;
    // Copied before closing: the sheet is deleted soon after it closes.
    const QPointer<core::CallActions> call = m_call;
    ui::closeCurrentRoute(this);
    // Started detached, so the switch of camera can go on after the sheet is deleted.
    if (call)
        util::startDetached(call->chooseCamera(deviceId), QStringLiteral("Choose camera"));
}

}  // namespace velmarine::studio
