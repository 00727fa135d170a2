#pragma once

#include <QLabel>

namespace velmarine::looks {

// A plain-text label of the design panel in one of the palette's text
// colours, following the theme as it changes.
class DesignLabel final : public QLabel
{
    Q_OBJECT

public:
    enum class Tone { text, muted };

    DesignLabel(const QString &text, Tone tone, double pixelSize, int weight = 400, QWidget *parent = nullptr);

    Tone tone() const { return m_tone; }

protected:
    void changeEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void followPalette();

    Tone m_tone;
};

}  // namespace velmarine::looks
