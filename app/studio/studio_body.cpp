#include "app/studio/studio_body.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

#include "app/core/studio_model.h"
#include "app/studio/offline_banner.h"
#include "app/studio/stage/stage_preview.h"
#include "app/studio/studio_screen_rules.h"
#include "app/studio/studio_screen_seams.h"
#include "app/studio/studio_screen_state.h"
#include "app/studio/studio_screen_style.h"
#include "app/ui/controls/action_tile.h"
#include "app/ui/controls/app_button.h"
#include "app/ui/controls/glass_panel.h"
#include "app/ui/theme/app_fonts.h"
#include "app/ui/theme/material_icon.h"
#include "platform/util/detached_task.h"

namespace velmarine::studio {

using namespace studio_screen_style;

namespace {

constexpr char kScrollBarStyle[] =
    "QScrollBar:vertical { background: transparent; width: 8px; margin: 2px; }"
    "QScrollBar::handle:vertical { background: rgba(128, 128, 128, 110); border-radius: 2px; min-height: 24px; }"
    "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
    "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }";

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

StudioBody::StudioBody(StudioScreenState &screen, const StudioScreenSeams &seams, QWidget *parent)
    : QScrollArea(parent)
    , m_screen(screen)
    , m_offline(new OfflineBanner)
    , m_stage(new StagePreview(screen.model(), seams.stageLooks, screen.captureKey(), screen.panelKeys()))
    , m_teleprompterTile(new ui::ActionTile(QStringLiteral("Teleprompter"), QStringLiteral("article")))
    , m_teleprompterWrapper(new QWidget)
    , m_lastRecordingText(new QLabel)
    , m_share(new ui::AppButton(QStringLiteral("Share")))
    , m_timer(new QLabel)
{
    setObjectName(QStringLiteral("studioBody"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    viewport()->setAutoFillBackground(false);
    // A slim bar over the backdrop instead of the platform's opaque one.
    verticalScrollBar()->setStyleSheet(QString::fromLatin1(kScrollBarStyle));

    auto *column = new QWidget;
    column->setObjectName(QStringLiteral("studioBodyColumn"));
    column->setAutoFillBackground(false);
    auto *layout = new QVBoxLayout(column);
    layout->setContentsMargins(kPagePadding, kPagePadding, kPagePadding, kPagePadding);
    layout->setSpacing(kBodySpacing);

    if (seams.makeCarousel) {
        m_carousel = seams.makeCarousel(screen);
        layout->addWidget(m_carousel);
    }
    layout->addWidget(m_offline);
    layout->addWidget(m_stage, 0, Qt::AlignHCenter);
    connect(m_stage, &StagePreview::panelTapped, this, [this, open = seams.openPanelSheet](int index) {
        if (open)
            open(this, m_screen.model(), index, m_screen.screen().slotActions);
    });

    m_teleprompterTile->setObjectName(QStringLiteral("teleprompterTile"));
    m_teleprompterTile->setFillWidth(true);
    m_teleprompterTile->setTileHeight(kTeleprompterTileHeight);
    connect(m_teleprompterTile, &QAbstractButton::clicked, this, [this, open = seams.openTeleprompter] {
        if (open)
            open(m_screen);
    });
    layout->addWidget(m_teleprompterTile);
    m_teleprompterWrapper->setObjectName(QStringLiteral("teleprompterWrapper"));
    auto *wrapperLayout = new QVBoxLayout(m_teleprompterWrapper);
    wrapperLayout->setContentsMargins(0, 0, 0, 0);
    if (seams.makeTeleprompterPanel) {
        m_teleprompterPanel = seams.makeTeleprompterPanel(screen);
        wrapperLayout->addWidget(m_teleprompterPanel);
    }
    screen.teleprompterKey().attach(m_teleprompterWrapper);
    layout->addWidget(m_teleprompterWrapper);

    auto *recorded = new QWidget;
    auto *recordedRow = new QHBoxLayout(recorded);
    recordedRow->setContentsMargins(12, 8, 8, 8);
    recordedRow->addWidget(new IconView(QStringLiteral("check_circle"), kRecordedCheck, 22));
    m_lastRecordingText->setObjectName(QStringLiteral("lastRecordingLine"));
    m_lastRecordingText->setTextFormat(Qt::PlainText);
    m_lastRecordingText->setWordWrap(true);
    m_lastRecordingText->setFont(ui::appFont(14, 600));
    recordedRow->addWidget(m_lastRecordingText, 1);
    m_share->setObjectName(QStringLiteral("shareButton"));
    m_share->setIconName(QStringLiteral("share"));
    connect(m_share, &QAbstractButton::clicked, this, [this] {
        if (const auto &share = m_screen.screen().onShare)
            util::startDetached(share(), QStringLiteral("Share"));
    });
    recordedRow->addWidget(m_share);
    m_lastRecording = new ui::GlassPanel(recorded, 16);
    m_lastRecording->setObjectName(QStringLiteral("lastRecordingPanel"));
    layout->addWidget(m_lastRecording);

    m_timer->setObjectName(QStringLiteral("recordingTimer"));
    m_timer->setFont(ui::appFont(kTimerFont, 800));
    m_timer->setAlignment(Qt::AlignCenter);
    m_timer->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(kTimerColor.name()));
    layout->addWidget(m_timer);
    layout->addStretch(1);

    setWidget(column);
    refresh();
}

void StudioBody::setWide(bool wide)
{
    if (wide == m_wide)
        return;
    m_wide = wide;
    refresh();
}

void StudioBody::refresh()
{
    const core::StudioModel &model = m_screen.model();
    const StudioScreen &screen = m_screen.screen();
    if (m_carousel)
        m_carousel->setVisible(!m_wide);
    m_offline->setVisible(screen.offline);
    m_stage->refresh(StageSlots{screen.isSlotOccupied, screen.videoViewForSlot});

    const bool prompterShown = model.teleprompterShown();
    m_teleprompterTile->setVisible(!prompterShown);
    m_teleprompterWrapper->setVisible(prompterShown && m_teleprompterPanel);

    const bool showLine = screen.lastRecordingLine.has_value() && !model.recording();
    m_lastRecording->setVisible(showLine);
    if (showLine)
        m_lastRecordingText->setText(*screen.lastRecordingLine);

    m_timer->setVisible(model.recording());
    m_timer->setText(QStringLiteral("● Recording  ") + formatElapsed(model.recordingElapsed()));
    sizeStage();
}

void StudioBody::sizeStage()
{
    const int columnWidth = std::max(0, viewport()->width() - 2 * kPagePadding);
    int width = columnWidth;
    if (m_wide)
        width = std::min(width, int(stageMaxWidth(viewport()->height(), m_screen.model().aspectRatio())));
    const QSize size(width, m_stage->heightForWidth(width));
    if (m_stage->size() != size || m_stage->minimumSize() != size)
        m_stage->setFixedSize(size);
}

void StudioBody::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    sizeStage();
}

}  // namespace velmarine::studio
