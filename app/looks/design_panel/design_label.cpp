/*
 * Keeps a label's text colour in step with the theme by writing it into the label's own palette at
 * construction, on palette or parent changes, and before each showing.
 */
#include "app/looks/design_panel/design_label.h"

#include <QEvent>

#include "app/ui/theme/app_fonts.h"
#include "app/ui/theme/app_palette.h"

namespace velmarine::looks {

DesignLabel::DesignLabel(const QString &text, Tone tone, double pixelSize, int weight, QWidget *parent)
    : QLabel(text, parent)
    , m_tone(tone)
{
    setTextFormat(Qt::PlainText);
    setFont(ui::appFont(pixelSize, weight));
    followPalette();
}

void DesignLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    // The theme hands its colours down as a palette change.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange)
        followPalette();
}

void DesignLabel::showEvent(QShowEvent *event)
{
    followPalette();
    QLabel::showEvent(event);
}

void DesignLabel::followPalette()
{
    const ui::AppPalette palette = ui::AppPalette::of(this);
    const QColor colour = m_tone == Tone::muted ? palette.mutedText : palette.text;
    // Setting the palette raises another palette change, which leads back here. This check ends
    // that loop, because the second pass finds the colour already in place.
    if (this->palette().color(QPalette::WindowText) == colour)
        return;
    QPalette own = this->palette();
    own.setColor(QPalette::WindowText, colour);
    setPalette(own);
}

}  // namespace velmarine::looks
