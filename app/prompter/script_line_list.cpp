/*
 * Shows the script as a scrolling column of rows and reports which one was tapped. setScript()
 * matches the number of rows to the script, then refreshes them in place. The scroll position
 * lives in m_offset with its fraction; jumpTo() writes it and moves the bar, while other moves of
 * the bar write it back through valueChanged.
 */
#include "app/prompter/script_line_list.h"

#include <QScrollBar>
#include <QVBoxLayout>

#include <cmath>

#include "app/prompter/prompter_style.h"
#include "app/prompter/script_line_item.h"

namespace velmarine::prompter {

namespace style = prompter_style;

namespace {

constexpr char kScrollBarStyle[] =
    "QScrollBar:vertical { background: transparent; width: 6px; margin: 2px 0; }"
    "QScrollBar::handle:vertical { background: rgba(255, 255, 255, 90); border-radius: 3px; min-height: 24px; }"
    "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
    "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: transparent; }";

}  // namespace

ScriptLineList::ScriptLineList(QWidget *parent)
    : QScrollArea(parent)
    , m_content(new QWidget)
    , m_column(new QVBoxLayout(m_content))
{
    setObjectName(QStringLiteral("teleprompterLines"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setStyleSheet(QString::fromLatin1(kScrollBarStyle));
    viewport()->setAutoFillBackground(false);
    m_content->setAutoFillBackground(false);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(style::kRowSpacing);
    // The stretch stays last and takes up spare height, so a short script sits at the top with its
    // rows at their own height.
    m_column->addStretch(1);
    setWidget(m_content);

    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // The user scrolled, or the list got shorter and the bar moved in.
        if (!m_moving)
            m_offset = value;
    });
}

void ScriptLineList::setScript(const TeleprompterScript &script, int currentLine)
{
    // Rows are removed from the end, so the index each remaining row captured for its tap stays
    // right.
    while (m_rows.size() > script.lines.size())
        delete m_rows.takeLast();
    while (m_rows.size() < script.lines.size()) {
        auto *row = new ScriptLineItem;
        const int index = int(m_rows.size());
        row->setObjectName(QStringLiteral("teleprompterLine%1").arg(index));
        connect(row, &QAbstractButton::clicked, this, [this, index] { emit lineTapped(index); });
        m_column->insertWidget(index, row);
        m_rows.append(row);
    }
    for (int k = 0; k < m_rows.size(); ++k) {
        ScriptLineItem *row = m_rows[k];
        row->setLine(script.lines[k]);
        row->setFontSize(script.fontSize);
        // With currentLine 2, rows 0 and 1 are past and row 2 is marked.
        row->setPlace(k == currentLine, k < currentLine);
    }
}

double ScriptLineList::maxExtent() const
{
    return verticalScrollBar()->maximum();
}

void ScriptLineList::jumpTo(double offset)
{
    m_offset = offset;
    m_moving = true;
    // The bar takes whole pixels, so an offset of 12.7 shows as 12. Without m_moving the handler
    // would store that 12, and steps of less than a pixel would never add up.
    verticalScrollBar()->setValue(int(std::floor(offset)));
    m_moving = false;
}

}  // namespace velmarine::prompter
