/*
 * Builds the studio's scrolling column: a carousel when narrow, the offline banner, the stage, the
 * teleprompter tile or its panel, and a status row. Changes in the model, the looks and the
 * optional action objects lead to refresh(), which reads the current values again, updates what is
 * visible and ends by sizing the stage. The stage gets a fixed size from sizeStage(), which also
 * runs on resize, because its limits come from the viewport. Wide mode removes the carousel and
 * bounds the stage by height; in narrow mode it takes the column's width and the page scrolls.
 */
#include "app/studio/studio_body.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPropertyAnimation>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "app/core/stage_looks.h"
#include "app/core/studio_model.h"
#include "app/studio/carousel/quick_settings_carousel.h"
#include "app/studio/offline_banner.h"
#include "app/studio/stage/stage_preview.h"
#include "app/studio/stage/stage_style.h"
#include "app/studio/studio_screen_rules.h"
#include "app/studio/studio_screen_style.h"
#include "app/ui/controls/action_tile.h"
#include "app/ui/controls/app_button.h"
#include "app/ui/controls/elided_label.h"
#include "app/ui/controls/glass_panel.h"
#include "app/ui/controls/thin_scroll_bar_style.h"
#include "app/ui/theme/app_fonts.h"
#include "app/ui/theme/glass_style.h"
#include "app/ui/theme/material_icon.h"
#include "platform/util/detached_task.h"

namespace velmarine::studio {

using namespace studio_screen_style;

namespace {

// A square Material icon in a fixed colour.
class IconView final : public QWidget
{
public:
    IconView(QString name, QColor colour, int size)
        : m_name(std::move(name))
        , m_colour(colour)
    {
        setFixedSize(size, size);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        ui::paintMaterialIcon(painter, rect(), m_name, m_colour);
    }

private:
    QString m_name;
    QColor m_colour;
};

}  // namespace

// call, pictures and recording may be null, and their uses are checked. looks may not: the stage
// dereferences it. It is copied into the stage rather than moved, because its changed signal is
// connected further down.
StudioBody::StudioBody(core::StudioModel &model, std::shared_ptr<const core::StageLooks> looks, core::CallActions *call,
                       core::PanelPictures *pictures, core::RecordingActions *recording, QWidget *parent)
    : QScrollArea(parent)
    , m_model(model)
    , m_call(call)
    , m_pictures(pictures)
    , m_recording(recording)
    , m_offline(new OfflineBanner)
    , m_stage(new StagePreview(model, looks))
    , m_teleprompterTile(new ui::ActionTile(QStringLiteral("Teleprompter"), QStringLiteral("article")))
    , m_reveal(new QPropertyAnimation(verticalScrollBar(), "value", this))
    , m_statusRow(new QWidget)
    , m_lastRecordingText(new ui::ElidedLabel(Qt::ElideMiddle))
    , m_share(new ui::AppButton(QStringLiteral("Share")))
    , m_timer(new QLabel)
    , m_scrollBar(new QScrollBar(Qt::Vertical, this))
{
    setObjectName(QStringLiteral("studioBody"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    // The area itself is no stop for Tab: the controls in it are, and the area
    // scrolls to the one that takes the focus.
    setFocusPolicy(Qt::NoFocus);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The area's own bar would take its width from the column when it shows;
    // a slim bar of ours floats over the right edge instead.
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    m_scrollBar->setObjectName(QStringLiteral("studioBodyScrollBar"));
    m_scrollBar->setStyleSheet(QString::fromLatin1(ui::kThinScrollBarStyle));
    m_scrollBar->setFocusPolicy(Qt::NoFocus);
    m_scrollBar->hide();
    QScrollBar *own = verticalScrollBar();
    // The page step is copied along with the range because it sets the length of the handle. When
    // the whole column fits, min equals max and the slim bar hides.
    connect(own, &QScrollBar::rangeChanged, this, [this](int min, int max) {
        m_scrollBar->setRange(min, max);
        m_scrollBar->setPageStep(verticalScrollBar()->pageStep());
        m_scrollBar->setVisible(max > min);
        m_scrollBar->raise();
    });
    // The two bars drive each other without looping, since a scroll bar emits valueChanged only
    // when its value really changes.
    connect(own, &QScrollBar::valueChanged, m_scrollBar, &QScrollBar::setValue);
    connect(m_scrollBar, &QScrollBar::valueChanged, own, &QScrollBar::setValue);

    auto *column = new QWidget;
    column->setObjectName(QStringLiteral("studioBodyColumn"));
    column->setAutoFillBackground(false);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(kPagePadding, kPagePadding, kPagePadding, kPagePadding);
    layout->setSpacing(kBodySpacing);

    layout->addWidget(m_offline);
    layout->addWidget(m_stage, 0, Qt::AlignHCenter);

    m_teleprompterTile->setObjectName(QStringLiteral("teleprompterTile"));
    m_teleprompterTile->setFillWidth(true);
    m_teleprompterTile->setTileHeight(kTeleprompterTileHeight);
    layout->addWidget(m_teleprompterTile);
    connect(m_teleprompterTile, &QAbstractButton::clicked, this, &StudioBody::openTeleprompter);
    m_reveal->setDuration(kRevealMs);
    QEasingCurve easeOut(QEasingCurve::BezierSpline);
    // The curve starts at (0, 0) and has to end at (1, 1) for the animation to arrive at its end
    // value.
    easeOut.addCubicBezierSegment(kRevealControl1, kRevealControl2, QPointF(1, 1));
    m_reveal->setEasingCurve(easeOut);

    auto *recorded = new QWidget;
    auto *recordedRow = new QHBoxLayout(recorded);
    recordedRow->setContentsMargins(12, kStatusLineMarginV, 4, kStatusLineMarginV);
    recordedRow->addWidget(new IconView(QStringLiteral("check_circle"), kRecordedCheck, 22));
    m_lastRecordingText->setObjectName(QStringLiteral("lastRecordingLine"));
    m_lastRecordingText->setFont(ui::appFont(14, 600));
    // One line: a long folder is cut in its middle, so the file's name shows.
    recordedRow->addWidget(m_lastRecordingText, 1);
    m_share->setObjectName(QStringLiteral("shareButton"));
    m_share->setIconName(QStringLiteral("share"));
    connect(m_share, &QAbstractButton::clicked, this, [this] {
        if (m_recording)
            util::startDetached(m_recording->shareLastRecording(), QStringLiteral("Share"));
    });
    recordedRow->addWidget(m_share);
    m_lastRecording = new ui::GlassPanel(recorded, 16);
    m_lastRecording->setObjectName(QStringLiteral("lastRecordingPanel"));

    m_timer->setObjectName(QStringLiteral("recordingTimer"));
    m_timer->setFont(ui::appFont(kTimerFont, 800));
    m_timer->setAlignment(Qt::AlignCenter);
    m_timer->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(kTimerColor.name()));

    m_statusRow->setObjectName(QStringLiteral("statusRow"));
    // The height is fixed so that the column doesn't jump when the line or the timer appears or
    // goes. refresh() shows at most one of the two, so they can share the row.
    m_statusRow->setFixedHeight(kStatusRowHeight);
    auto *status = new QVBoxLayout(m_statusRow);
    // The line's glass stands as wide as the tile's glass above it.
    const QMargins shadow = ui::glass_style::kShadowMargins;
    status->setContentsMargins(shadow.left(), 0, shadow.right(), 0);
    status->setSpacing(0);
    status->addWidget(m_lastRecording);
    status->addWidget(m_timer);
    layout->addWidget(m_statusRow);
    // Takes up spare height, so the widgets above stay together at the top of a tall window.
    layout->addStretch(1);

    setWidget(column);
    connect(&m_model, &core::StudioModel::changed, this, &StudioBody::refresh);
    connect(looks.get(), &core::StageLooks::changed, this, &StudioBody::refresh);
    if (call)
        connect(call, &core::CallActions::changed, this, &StudioBody::refresh);
    if (pictures)
        connect(pictures, &core::PanelPictures::changed, this, &StudioBody::refresh);
    if (recording)
        connect(recording, &core::RecordingActions::changed, this, &StudioBody::refresh);
    // Has to come after the building above, since it uses m_lastRecording, which is created in
    // this body and not in the initialiser list.
    refresh();
}

void StudioBody::setTeleprompter(core::TeleprompterControls *teleprompter, QWidget *panel)
{
    if (m_teleprompter)
        disconnect(m_teleprompter, nullptr, this, nullptr);
    // The body owns the panel it was given and deletes it here, so a caller must pass a new panel,
    // never the current one. Passing null for both arguments removes the teleprompter.
    delete m_teleprompterPanel;
    m_teleprompter = teleprompter;
    m_teleprompterPanel = panel;
    if (panel) {
        // The cast relies on the constructor giving the column a QVBoxLayout. The panel goes right
        // below the tile, so it opens in the place where the tile was.
        auto *column = static_cast<QVBoxLayout *>(widget()->layout());
        column->insertWidget(column->indexOf(m_teleprompterTile) + 1, panel);
    }
    if (teleprompter)
        connect(teleprompter, &core::TeleprompterControls::changed, this, &StudioBody::refresh);
    refresh();
}

void StudioBody::openTeleprompter()
{
    if (!m_teleprompter)
        return;
    // The state is read after the toggle, so opening scrolls to the panel while closing leaves the
    // scroll position alone.
    m_teleprompter->toggleTeleprompter();
    // After the panel has been laid out, like a callback after the next frame.
    if (m_teleprompter->teleprompterShown())
        QTimer::singleShot(0, this, &StudioBody::revealTeleprompter);
}

void StudioBody::revealTeleprompter()
{
    // This runs later from the event loop, and the panel may have been hidden or removed since the
    // tap.
    if (!m_teleprompterPanel || m_teleprompterPanel->isHidden())
        return;
    QScrollBar *bar = verticalScrollBar();
    // The panel's top within the column is also the scroll value that brings it to the top of the
    // viewport.
    const int top = m_teleprompterPanel->mapTo(widget(), QPoint(0, 0)).y();
    // A reveal still running is stopped first, so the new one starts from where the page stands
    // now.
    m_reveal->stop();
    m_reveal->setStartValue(bar->value());
    // Near the end of the column the panel can't reach the top: with a top of 900 and a range of 0
    // to 700, the scroll ends at 700.
    m_reveal->setEndValue(std::clamp(top, bar->minimum(), bar->maximum()));
    m_reveal->start();
}

void StudioBody::setWide(bool wide)
{
    if (wide == m_wide)
        return;
    m_wide = wide;
    // The carousel is added or removed first; refresh() then sizes the stage by the new mode's
    // limits.
    placeCarousel();
    refresh();
}

void StudioBody::setCarouselFactory(std::function<QuickSettingsCarousel *()> make)
{
    m_makeCarousel = std::move(make);
    // A carousel from the old factory has to go first, because placeCarousel() keeps one that
    // exists. Both methods count on m_carousel reading as null after the delete.
    delete m_carousel;
    placeCarousel();
}

QuickSettingsCarousel *StudioBody::carousel() const
{
    return m_carousel;
}

void StudioBody::placeCarousel()
{
    // Safe to repeat: wide mode or a missing factory leaves no carousel, and otherwise one is made
    // only if there is none yet, at the top of the column. The factory may return null, and then
    // nothing is inserted.
    if (m_wide || !m_makeCarousel) {
        delete m_carousel;
        return;
    }
    if (m_carousel)
        return;
    m_carousel = m_makeCarousel();
    if (m_carousel)
        static_cast<QVBoxLayout *>(widget()->layout())->insertWidget(0, m_carousel);
}

void StudioBody::refresh()
{
    const core::StudioModel &model = m_model;
    m_offline->setVisible(m_call && m_call->offline());
    // The stage receives functions that it may call later, so they capture a guarded pointer. Once
    // the pictures object is destroyed, they report no video and a null view.
    const QPointer<core::PanelPictures> pictures = m_pictures;
    m_stage->refresh(
        StageSlots{[pictures](int slot) { return pictures && pictures->slotHasVideo(slot); },
                   [pictures](int slot) { return pictures ? pictures->videoViewForSlot(slot) : nullptr; }});

    const bool teleprompterShown = m_teleprompter && m_teleprompter->teleprompterShown();
    // The tile and the panel take turns: the tile opens the teleprompter and gives way to the
    // panel while it is shown.
    m_teleprompterTile->setVisible(!teleprompterShown);
    if (m_teleprompterPanel)
        m_teleprompterPanel->setVisible(teleprompterShown);

    const std::optional<QString> line = m_recording ? m_recording->lastRecordingText() : std::nullopt;
    // While a recording runs the timer has the row, so the line about the last one waits until the
    // clock stops.
    const bool showLine = line.has_value() && !model.recordingClock().running();
    m_lastRecording->setVisible(showLine);
    if (showLine)
        m_lastRecordingText->setText(*line);

    m_timer->setVisible(model.recordingClock().running());
    m_timer->setText(QStringLiteral("● Recording  ") + formatElapsed(model.recordingClock().elapsed()));
    // A change in the model may have switched the aspect ratio, which changes the stage's height
    // even at the same width.
    sizeStage();
}

void StudioBody::sizeStage()
{
    // The viewport's width less the page padding on both sides, and never negative in a very
    // narrow window.
    const int columnWidth = std::max(0, viewport()->width() - 2 * kPagePadding);
    int width = columnWidth;
    if (m_wide) {
        // The limit bounds the glass; the widget adds the room for its shadow.
        const QMargins shadow = stage_style::kGlassShadowRoom;
        const double glassWidth = stageMaxWidth(viewport()->height(), m_model.stage().aspectRatio());
        width = std::min(width, int(glassWidth) + shadow.left() + shadow.right());
        // The glass's border makes it a little less wide than the shape: keep
        // its height within the room too, so nothing below the stage is pushed
        // out of view.
        const int tallest = int(std::max(viewport()->height() - kStageHeightAllowance, kMinStageHeight)) + shadow.top()
            + shadow.bottom();
        // The height falls in whole steps, so the width is lowered until one fits. In landscape
        // with tallest at 360, a width of 640 needs 369; the loop stops at 627, where the height
        // is 36 * 9 + 36 = 360. Reaching zero ends it even if no height fits.
        while (width > 0 && m_stage->heightForWidth(width) > tallest)
            --width;
    }
    const QSize size(width, m_stage->heightForWidth(width));
    // Skipping an unchanged size spares the column a new layout on each refresh. The minimum is
    // compared too, because a widget can happen to have the right size without being fixed to it.
    if (m_stage->size() != size || m_stage->minimumSize() != size)
        m_stage->setFixedSize(size);
}

void StudioBody::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    // The stage's limits and the slim bar's place both come from the viewport, so both are worked
    // out again after the base class has handled the resize.
    sizeStage();
    placeScrollBar();
}

void StudioBody::placeScrollBar()
{
    const int width = m_scrollBar->sizeHint().width();
    // QRect::right() is the last pixel inside, hence the + 1: for a viewport 400 wide at x = 0 and
    // a bar of 8, x is 399 + 1 - 8 = 392. The bar is a child of the area and not of the column, so
    // it uses the area's coordinates and doesn't scroll away.
    m_scrollBar->setGeometry(viewport()->geometry().right() + 1 - width, viewport()->y(), width, viewport()->height());
    m_scrollBar->raise();
}

}  // namespace velmarine::studio
