#pragma once

#include <QColor>
#include <QElapsedTimer>
#include <QList>
#include <QPointer>
#include <QWidget>

#include "app/studio/carousel/quick_settings_actions.h"

class QTimer;
class QVariantAnimation;

namespace velmarine::core {
class StudioModel;
}

namespace velmarine::looks {
class LookCard;
class LooksModel;
}  // namespace velmarine::looks

namespace velmarine::studio {

// The narrow layout's row of quick settings above the stage: five look cards on
// snapping pages, each 23.5 % of the row's width, starting with "Lower thirds"
// in the middle. Cards away from the middle are drawn smaller and paler; a
// glow in the middle card's colour lies behind the row. Drag or wheel to move
// along; a tap slides the card to the middle and opens its sheet at once. The
// cards follow the studio and look at every notification; only the position is
// the row's own, and a new row starts in the middle again.
class QuickSettingsCarousel final : public QWidget
{
    Q_OBJECT

public:
    // looks: the studio's look; without one, the cards show the plain look.
    QuickSettingsCarousel(core::StudioModel &model, const looks::LooksModel *looks, QuickSettingsActions actions,
                          QWidget *parent = nullptr);
    ~QuickSettingsCarousel() override;

    // The card last reported as in the middle.
    int page() const { return m_page; }
    // Where the row stands, in fractional pages.
    double position() const { return m_position; }
    const QList<looks::LookCard *> &cards() const { return m_cards; }
    // The colour in the glow's middle now (it moves over 450 ms after a change).
    QColor glowColor() const { return m_glowColor; }
    bool isSliding() const;

    // Reads the studio and the look into the cards.
    void refresh();
    // Slides to the card over 280 ms.
    void slideToPage(int page);

    QSize sizeHint() const override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    double pageExtent() const;
    void setPosition(double position);
    void layoutCards();
    void slideTo(double target);
    void aimGlow(bool animate);
    void cardTapped(int index);
    // Drags, started on a card or between them; true when the event was the drag's.
    void pressAt(QPointF global);
    bool moveTo(QPointF global, looks::LookCard *card);
    bool releaseAt(QPointF global);

    core::StudioModel &m_model;
    QPointer<const looks::LooksModel> m_looks;
    QuickSettingsActions m_actions;
    QList<looks::LookCard *> m_cards;
    int m_page;
    double m_position;
    QVariantAnimation *m_slide;
    QVariantAnimation *m_glow;
    QColor m_glowColor;
    QColor m_glowTarget;
    QTimer *m_wheelSettle;
    double m_wheelTarget = -1;

    struct Drag
    {
        bool pressed = false;
        bool moving = false;
        double startX = 0;
        double startPosition = 0;
        QElapsedTimer clock;
        QList<std::pair<qint64, double>> samples;  // ms, x: the last moves
    };
    Drag m_drag;
};

}  // namespace velmarine::studio
