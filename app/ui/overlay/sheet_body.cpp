/*
 * Stacks a sheet's title and rows and paints the panel and drag handle behind them. The handle is
 * not a widget: the constructor keeps a strip free for it in the top margin, handleRect() derives
 * its place from the current width, and paintEvent() draws it there. addRow() feeds both the
 * layout and the list that rows() returns.
 */
#include "app/ui/overlay/sheet_body.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "app/ui/controls/glass_box.h"
#include "app/ui/overlay/sheet_body_style.h"
#include "app/ui/theme/app_fonts.h"
#include "app/ui/theme/app_palette.h"

namespace velmarine::ui {

namespace style = sheet_body_style;

SheetBody::SheetBody(const QString &title, QWidget *parent)
    : QWidget(parent)
    , m_title(new QLabel(title, this))
    , m_rowsLayout(new QVBoxLayout)
{
    setObjectName(QStringLiteral("sheetBody"));
    m_title->setObjectName(QStringLiteral("sheetTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    m_title->setFont(appFont(style::kTitleSize, style::kTitleWeight));

    auto *layout = new QVBoxLayout(this);
    // The top margin includes the handle's strip: 10 + 4 + 14 = 28 px before the title.
    layout->setContentsMargins(style::kPaddingH, style::kPaddingTop + style::kHandleHeight + style::kHandleGap,
                               style::kPaddingH, style::kPaddingBottom);
    layout->setSpacing(0);
    layout->addWidget(m_title);
    layout->addSpacing(style::kTitleGap);
    m_rowsLayout->setSpacing(style::kRowSpacing);
    layout->addLayout(m_rowsLayout);
}

QString SheetBody::title() const
{
    return m_title->text();
}

void SheetBody::addRow(QWidget *row)
{
    m_rowsLayout->addWidget(row);
    m_rows.append(row);
}

QRectF SheetBody::handleRect() const
{
    return QRectF((width() - style::kHandleWidth) / 2.0, style::kPaddingTop, style::kHandleWidth, style::kHandleHeight);
}

void SheetBody::paintEvent(QPaintEvent *)
{
    const AppPalette palette = AppPalette::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const double half = style::kOutline / 2;
    // The sides and top move in by half the outline so the stroke stays inside the widget; the
    // bottom moves out so that no line shows there.
    const QPainterPath panel = topRoundedPath(QRectF(rect()).adjusted(half, half, -half, half), style::kTopRadius);
    painter.fillPath(panel, palette.isDark ? style::kFillDark : style::kFillLight);
    painter.strokePath(panel, QPen(palette.border, style::kOutline));

    painter.setPen(Qt::NoPen);
    painter.setBrush(withOpacity(palette.mutedText, style::kHandleOpacity));
    const QRectF handle = handleRect();
    painter.drawRoundedRect(handle, handle.height() / 2, handle.height() / 2);
}

SheetBody *buildSheetHeader(const QString &title, const QList<QWidget *> &rows)
{
    // Created without a parent, so the caller has to give it one or delete it. Adding a row to the
    // layout makes the body its parent.
    auto *body = new SheetBody(title);
    for (QWidget *row : rows)
        body->addRow(row);
    return body;
}

}  // namespace velmarine::ui
