#pragma once

#include <QTextLayout>
#include <QVariantAnimation>

#include "app/prompter/script_line.h"
#include "app/ui/controls/tap_control.h"

namespace velmarine::prompter {

// The chip of a line: its speaker's label in capitals, and on the current line
// the microphone and "SPEAKING NOW" around it.
QString lineChipText(const QString &speakerLabel, bool current);

// One row of the line list: the speaker chip inline with the first line of the
// words, wrapped to the row's width. The current row is filled and bordered in
// its speaker's colour (faded in and out over 220 ms); rows before it are drawn
// faint. A tap emits clicked().
class ScriptLineItem final : public ui::TapControl
{
    Q_OBJECT

public:
    explicit ScriptLineItem(QWidget *parent = nullptr);

    void setLine(const ScriptLine &line);
    void setFontSize(double size);
    // Current: the marked row. Past: before the current one.
    void setPlace(bool current, bool past);

    const ScriptLine &line() const { return m_line; }
    bool isCurrent() const { return m_current; }
    bool isPast() const { return m_past; }
    double fontSize() const { return m_fontSize; }
    QString chipText() const { return lineChipText(m_line.speakerLabel, m_current); }
    // 0 to 1: how far the current row's fill and border have faded in.
    double highlight() const { return m_highlight; }
    // Where the chip and the first line of words sit, in widget coordinates.
    QRectF chipRect() const;
    QRectF firstTextLineRect() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // Lays the chip and the words out for a row width; returns the content height.
    double layOut(double rowWidth) const;
    void changed();

    ScriptLine m_line;
    double m_fontSize = 22;
    bool m_current = false;
    bool m_past = false;
    bool m_placed = false;  // the first placement shows its state at once
    double m_highlight = 0;
    QVariantAnimation m_fade;

    mutable QTextLayout m_layout;
    mutable double m_layoutWidth = -1;
    mutable double m_contentHeight = 0;
    mutable QRectF m_chip;  // relative to the content's top left
};

}  // namespace velmarine::prompter
