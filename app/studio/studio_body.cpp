#include "app/studio/studio_body.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QScrollBar>
#include <QVBoxLayout>

#include "app/core/stage_looks.h"
#include "app/core/studio_model.h"
#include "app/studio/offline_banner.h"
#include "app/studio/stage/stage_preview.h"
#include "app/studio/studio_screen_rules.h"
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

    layout->addWidget(m_offline);
    layout->addWidget(m_stage, 0, Qt::AlignHCenter);

    m_teleprompterTile->setObjectName(QStringLiteral("teleprompterTile"));
    m_teleprompterTile->setFillWidth(true);
    m_teleprompterTile->setTileHeight(kTeleprompterTileHeight);
    layout->addWidget(m_teleprompterTile);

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
        if (m_recording)
            util::startDetached(m_recording->shareLastRecording(), QStringLiteral("Share"));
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
    connect(&m_model, &core::StudioModel::changed, this, &StudioBody::refresh);
    connect(looks.get(), &core::StageLooks::changed, this, &StudioBody::refresh);
    if (call)
        connect(call, &core::CallActions::changed, this, &StudioBody::refresh);
    if (pictures)
        connect(pictures, &core::PanelPictures::changed, this, &StudioBody::refresh);
    if (recording)
        connect(recording, &core::RecordingActions::changed, this, &StudioBody::refresh);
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
    const core::StudioModel &model = m_model;
    m_offline->setVisible(m_call && m_call->offline());
    const QPointer<core::PanelPictures> pictures = m_pictures;
    m_stage->refresh(
        StageSlots{[pictures](int slot) { return pictures && pictures->slotHasVideo(slot); },
                   [pictures](int slot) { return pictures ? pictures->videoViewForSlot(slot) : nullptr; }});

    m_teleprompterTile->setVisible(!model.teleprompterShown());

    const std::optional<QString> line = m_recording ? m_recording->lastRecordingText() : std::nullopt;
    const bool showLine = line.has_value() && !model.recordingClock().running();
    m_lastRecording->setVisible(showLine);
    if (showLine)
        m_lastRecordingText->setText(*line);

    m_timer->setVisible(model.recordingClock().running());
    m_timer->setText(QStringLiteral("● Recording  ") + formatElapsed(model.recordingClock().elapsed()));
    sizeStage();
}

void StudioBody::sizeStage()
{
    const int columnWidth = std::max(0, viewport()->width() - 2 * kPagePadding);
    int width = columnWidth;
    if (m_wide)
        width = std::min(width, int(stageMaxWidth(viewport()->height(), m_model.stage().aspectRatio())));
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
