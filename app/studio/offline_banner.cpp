/*
 * Shows a fixed warning text on a rounded, hand-painted background. The label is a real child
 * placed by a layout, while the fill and the icon are drawn in paintEvent(); the constants for
 * icon and padding tie the two together.
 */
#include "app/studio/offline_banner.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include "app/studio/studio_screen_style.h"
#include "app/ui/theme/app_fonts.h"
#include "app/ui/theme/material_icon.h"

namespace velmarine::studio {

using namespace studio_screen_style;

namespace {
constexpr int kIcon = 22, kPadding = 12, kRadius = 12;
}

OfflineBanner::OfflineBanner(QWidget *parent)
    : QWidget(parent)
    , m_text(new QLabel(this))
{
    setObjectName(QStringLiteral("offlineBanner"));
    m_text->setText(QStringLiteral("No internet. Check your Wi-Fi. Velmarine keeps trying to reconnect."));
    m_text->setTextFormat(Qt::PlainText);
    // Wrapping lets the text take more lines in a narrow window instead of forcing a minimum
    // width.
    m_text->setWordWrap(true);
    m_text->setFont(ui::appFont(kOfflineFont, 700));
    m_text->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    auto *layout = new QHBoxLayout(this);
    // The left margin reserves room for the painted icon: 12 + 22 + 10 = 44, which leaves a gap of
    // 10 before the text.
    layout->setContentsMargins(kPadding + kIcon + 10, kPadding, kPadding, kPadding);
    layout->addWidget(m_text);
}

QString OfflineBanner::text() const
{
    return m_text->text();
}

void OfflineBanner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(kOfflineFill);
    painter.drawRoundedRect(rect(), kRadius, kRadius);
    // Centred on the current height, so it stays in the middle when the text wraps: at a height of
    // 62 it starts at y = 20.
    ui::paintMaterialIcon(painter, QRectF(kPadding, (height() - kIcon) / 2.0, kIcon, kIcon), QStringLiteral("wifi_off"),
                          Qt::white);
}

}  // namespace velmarine::studio
