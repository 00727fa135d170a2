/*
 * Builds a menu of camera, sharing and format rows from the controls and callbacks it is given,
 * and carries out the clicks on them. The constructor creates every row once, so labels and check
 * marks show the state at that moment. Choosing a camera and inviting first copy what they need
 * out of the sheet, then close it, then act; the beauty switch acts first and closes afterwards.
 * Each callback may be empty, in which case the click just closes the sheet. The model is passed
 * by reference and has to outlive the sheet, because invite() hands it on after closing.
 */
#include "app/studio/more_sheet.h"

#include <QLabel>
#include <QVBoxLayout>

#include "app/studio/app_fonts.h"
#include "app/studio/app_palette.h"
#include "app/studio/bottom_sheet.h"
#include "app/studio/control_bar_rules.h"
#include "app/studio/control_bar_style.h"
#include "app/studio/overlay_route.h"
#include "app/studio/overlay_style.h"
#include "app/studio/sheet_list_row.h"
#include "platform/util/detached_task.h"

namespace velmarine::studio {

namespace style = control_bar_style;

namespace {
const QString kCheckIcon = QStringLiteral("check_circle");
}

MoreSheet::MoreSheet(QWidget *context, StudioModel &model, CameraControls controls, ControlBarSeams seams,
                     QWidget *parent)
    : QWidget(parent)
    , m_context(context)
    , m_model(model)
    , m_controls(std::move(controls))
    , m_seams(std::move(seams))
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("moreSheet"));
    m_layout->setContentsMargins(style::kSheetPaddingH, style::kSheetPaddingTop, style::kSheetPaddingH,
                                 style::kSheetPaddingBottom);
    m_layout->setSpacing(0);

    addHeading(QStringLiteral("Camera"));
    if (m_controls.cameras.isEmpty()) {
        auto *none = addRow(QStringLiteral("videocam_off"), QStringLiteral("No camera found"));
        none->setEnabled(false);
        // The placeholder joins the list too, so m_cameraRows is not empty even when there are no
        // cameras; its size is therefore no camera count.
        m_cameraRows.append(none);
    }
    // An index that matches no row leaves all of them without a check mark.
    const int checked = checkedCameraIndex(m_controls.cameras, m_controls.selectedCameraId);
    for (int i = 0; i < m_controls.cameras.size(); ++i) {
        auto *row = addRow(QStringLiteral("videocam"), cameraRowLabel(m_controls.cameras[i], i));
        if (i == checked)
            row->setTrailingIcon(kCheckIcon, style::kCheckGreen);
        // The index is captured by value and refers to m_controls.cameras, so rows and cameras
        // have to stay in the same order.
        connect(row, &QAbstractButton::clicked, this, [this, i] { chooseCameraFromSheet(i); });
        m_cameraRows.append(row);
    }

    addHeading(QStringLiteral("Share & Look"));
    m_invite = addRow(QStringLiteral("mail"), QStringLiteral("Invite via Email / Phone"));
    connect(m_invite, &QAbstractButton::clicked, this, &MoreSheet::invite);
    // Without a callback the row reads OFF. The label needs no later update, since a click on the
    // row closes the sheet.
    const bool beauty = m_seams.beautyOn && m_seams.beautyOn(m_model);
    m_beauty = addRow(QStringLiteral("auto_awesome"),
                      QStringLiteral("1-Tap Beauty: ") + (beauty ? QStringLiteral("ON") : QStringLiteral("OFF")));
    connect(m_beauty, &QAbstractButton::clicked, this, &MoreSheet::toggleBeauty);

    addHeading(QStringLiteral("Recording format"));
    // The format is fixed: the row only says which it is.
    m_format = addRow(QStringLiteral("movie"), QStringLiteral("MP4 (H.264 / AAC)"));
    m_format->setTrailingIcon(kCheckIcon, style::kCheckGreen);
    m_format->setEnabled(false);
}

BottomSheet *MoreSheet::open(QWidget *context, StudioModel &model, const CameraControls &controls,
                             const ControlBarSeams &seams)
{
    SheetOptions options;
    options.scrollControlled = false;
    // The background is picked once, from the theme in force at opening.
    options.background = AppPalette::of(context).isDark ? overlay_style::kSheetSurfaceDark
                                                        : overlay_style::kSheetSurfaceLight;
    return BottomSheet::open(context, new MoreSheet(context, model, controls, seams), options);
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
    heading->setFont(appFont(style::kHeadingFont, style::kHeadingWeight));
    // HexArgb writes the alpha first, so a translucent colour survives the trip through the style
    // sheet: half-transparent white becomes #80ffffff.
    heading->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                               .arg(AppPalette::of(m_context).mutedText.name(QColor::HexArgb)));
    // The gap separates sections, so the first heading goes without it and relies on the top
    // margin. The test has to come before the heading is appended.
    if (!m_headings.isEmpty())
        m_layout->addSpacing(style::kHeadingTopGap);
    m_layout->addWidget(heading);
    m_headings.append(heading);
}

SheetListRow *MoreSheet::addRow(const QString &iconName, const QString &title)
{
    auto *row = new SheetListRow(iconName, title);
    // The row is made without a parent; adding it to the layout makes it a child of the sheet.
    // Rows appear in the order of the calls.
    m_layout->addWidget(row);
    return row;
}

void MoreSheet::chooseCameraFromSheet(int index)
{
    // An index outside the list, such as -1 or the number of cameras, returns with the sheet still
    // open.
    if (index < 0 || index >= m_controls.cameras.size())
        return;
    const QString deviceId = m_controls.cameras[index].deviceId;
    // Copied before closing: the sheet is deleted soon after it closes.
    const auto choose = m_controls.onChooseCamera;
    closeCurrentRoute(this);
    // The returned task is started and left to run, so nothing here waits for the camera or learns
    // the outcome.
    if (choose)
        util::startDetached(choose(deviceId), QStringLiteral("Choose camera"));
}

void MoreSheet::invite()
{
    // The callback, context and model are taken into locals because the members must not be relied
    // on once the sheet is closed.
    const auto open = m_seams.openInviteDialog;
    // Turns null if the context is destroyed while the sheet closes, and then the dialog is not
    // opened.
    const QPointer<QWidget> context = m_context;
    StudioModel &model = m_model;
    closeCurrentRoute(this);
    if (open && context)
        open(context, model);
}

void MoreSheet::toggleBeauty()
{
    // Runs before the close, unlike the other two actions, so the members can be used directly
    // without copies.
    if (m_seams.toggleBeauty)
        m_seams.toggleBeauty(m_model);
    closeCurrentRoute(this);
}

}  // namespace velmarine::studio
