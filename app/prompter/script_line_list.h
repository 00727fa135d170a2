#pragma once

#include <QList>
#include <QScrollArea>

#include "app/prompter/scroll_position.h"
#include "app/prompter/teleprompter_script.h"

class QVBoxLayout;

namespace velmarine::prompter {

class ScriptLineItem;

// The script's lines, one row each, in a list clipped to its bounds. The
// rows are kept and refreshed in place. The scroll position is kept as a
// fraction of a pixel: the scroll bar shows its whole part, and scrolling by
// hand sets it.
class ScriptLineList final : public QScrollArea, public ScrollPosition
{
    Q_OBJECT

public:
    explicit ScriptLineList(QWidget *parent = nullptr);

    void setScript(const TeleprompterScript &script, int currentLine);
    qsizetype rowCount() const { return m_rows.size(); }
    ScriptLineItem *row(qsizetype index) const { return m_rows.value(index); }

    double offset() const override { return m_offset; }
    double maxExtent() const override;
    void jumpTo(double offset) override;

signals:
    void lineTapped(int index);

private:
    QWidget *m_content;
    QVBoxLayout *m_column;
    QList<ScriptLineItem *> m_rows;
    double m_offset = 0;
    bool m_moving = false;  // our own move of the scroll bar
};

}  // namespace velmarine::prompter
