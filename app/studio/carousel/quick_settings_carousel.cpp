/*
 * Runs the row from one fractional position. Drags, touchpad scrolling and the slide animation all
 * change it through setPosition(), which clamps it, lays out the cards and re-aims the glow when
 * another page becomes the nearest. Taps, wheel steps and settling go through slideTo(), which
 * first cancels other movement. Presses on a card arrive through the event filter and those
 * between cards through the mouse handlers; both feed pressAt(), moveTo() and releaseAt(), which
 * share m_drag. Changes of studio or look only renew the cards' contents and the glow.
 */
#include "app/studio/carousel/quick_settings_carousel.h"

#include <QApplication>
#include <QEasingCurve>
#include <QMouseEvent>
#include <QPainter>
#include <QRadialGradient>
#include <QTimer>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

#include "app/core/studio_model.h"
#include "app/looks/cards/look_card.h"
#include "app/looks/looks_model.h"
#include "app/studio/carousel/carousel_rules.h"
#include "app/studio/carousel/carousel_style.h"
#include "app/studio/carousel/quick_cards.h"
#include "app/ui/paint/color_tools.h"

namespace velmarine::studio {

using namespace carousel_style;

namespace {

// Only about this much of a drag's latest movement counts towards its fling speed.
constexpr qint64 kVelocityWindowMs = 100;
constexpr double kWheelNotch = 120;  // angle-delta units of one wheel step

QEasingCurve slideCurve()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(kSlideControl1, kSlideControl2, QPointF(1, 1));
    return curve;
}

}  // namespace

QuickSettingsCarousel::QuickSettingsCarousel(core::StudioModel &model, const looks::LooksModel *looks,
                                             QuickSettingsActions actions, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_looks(looks)
    , m_actions(std::move(actions))
    , m_page(kInitialPage)
    , m_position(kInitialPage)
    , m_slide(new QVariantAnimation(this))
    , m_glow(new QVariantAnimation(this))
    , m_wheelSettle(new QTimer(this))
{
    setObjectName(QStringLiteral("quickSettingsCarousel"));
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    if (!m_looks)
        m_looks = new looks::LooksModel(this);  // the plain look, never changed

    m_slide->setDuration(kSlideMs);
    m_slide->setEasingCurve(slideCurve());
    connect(m_slide, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { setPosition(value.toDouble()); });
    m_glow->setDuration(kGlowMs);
    connect(m_glow, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_glowColor = value.value<QColor>();
        update();
    });
    m_wheelSettle->setSingleShot(true);
    m_wheelSettle->setInterval(kWheelSettleMs);
    // Resting fingers have no speed, so the row goes to the nearest page.
    connect(m_wheelSettle, &QTimer::timeout, this, [this] { slideTo(settlePage(m_position, 0, int(m_cards.size()))); });

    const auto infos = buildQuickCards(m_model, *m_looks, m_actions);
    for (int i = 0; i < int(infos.size()); ++i) {
        auto *card = new looks::LookCard(
            infos[std::size_t(i)], false, [this, i] { cardTapped(i); }, this);
        card->setObjectName(QStringLiteral("quickCard%1").arg(i));
        // Mouse events on a card go to the card, not to the row; the filter lets a drag start
        // there too.
        card->installEventFilter(this);
        m_cards.append(card);
    }
    connect(&m_model, &core::StudioModel::changed, this, &QuickSettingsCarousel::refresh);
    connect(m_looks.data(), &looks::LooksModel::changed, this, &QuickSettingsCarousel::refresh);
    // Needs the cards in place, since it reads the colour from the middle one. There is nothing to
    // fade from yet, so the colour is set at once.
    aimGlow(false);
    layoutCards();
}

QuickSettingsCarousel::~QuickSettingsCarousel() = default;

bool QuickSettingsCarousel::isSliding() const
{
    return m_slide->state() == QAbstractAnimation::Running;
}

void QuickSettingsCarousel::refresh()
{
    // The look is held by a QPointer, which turns null when the look is destroyed. The cards then
    // keep what they last showed.
    if (!m_looks)
        return;
    const auto infos = buildQuickCards(m_model, *m_looks, m_actions);
    for (int i = 0; i < m_cards.size(); ++i)
        m_cards[i]->setInfo(infos[std::size_t(i)]);
    // The middle card's colour or the dark mode may have changed although the page has not.
    aimGlow(true);
}

QSize QuickSettingsCarousel::sizeHint() const
{
    // Wide enough for each page to hold a card of the row's full height.
    return {int(std::ceil(looks::LookCard::fitBox(QSizeF(kHeight, kHeight)).width() / kViewportFraction)), kHeight};
}

double QuickSettingsCarousel::pageExtent() const
{
    return width() * kViewportFraction;
}

void QuickSettingsCarousel::setPosition(double position)
{
    position = std::clamp(position, 0.0, double(std::max<qsizetype>(0, m_cards.size() - 1)));
    if (position != m_position) {
        m_position = position;
        layoutCards();
    }
    // The page changes halfway between two cards: 2.4 still counts as 2, 2.5 already as 3.
    const int centred = int(std::lround(m_position));
    if (centred != m_page) {
        m_page = centred;
        aimGlow(true);
    }
}

// Places card i at the middle plus its distance in pages. In a row 1000 px wide a page is 235 px,
// so at position 2 card 3 is centred at 500 + 235 = 735. All cards get a frame of the same size;
// the shrinking away from the middle is passed on as the scale.
void QuickSettingsCarousel::layoutCards()
{
    const double extent = pageExtent();
    const QSizeF box = looks::LookCard::fitBox(QSizeF(extent, height()));
    for (int i = 0; i < m_cards.size(); ++i) {
        const CardPresentation look = presentCard(m_position, i);
        const QPointF centre(width() / 2.0 + (i - m_position) * extent, height() / 2.0);
        const QSize frame = looks::LookCard::frameSize(box).toSize();
        QRect geometry(QPoint(), frame);
        geometry.moveCenter(centre.toPoint());
        looks::LookCard *card = m_cards[i];
        card->setPresentation(look.opacity, look.scale);
        card->setSelected(look.selected);
        card->setGeometry(geometry);
    }
}

void QuickSettingsCarousel::slideToPage(int page)
{
    slideTo(std::clamp(page, 0, int(m_cards.size()) - 1));
}

// Stops a running slide and a pending settle before comparing, so even a call for the current
// position ends them. It also forgets the wheel target, which is why wheelEvent() sets that after
// calling here.
void QuickSettingsCarousel::slideTo(double target)
{
    m_slide->stop();
    m_wheelSettle->stop();
    m_wheelTarget = -1;
    if (target == m_position)
        return;
    m_slide->setStartValue(m_position);
    m_slide->setEndValue(target);
    m_slide->start();
}

void QuickSettingsCarousel::aimGlow(bool animate)
{
    const int index = std::clamp(m_page, 0, int(m_cards.size()) - 1);
    const double opacity = m_model.settings().darkMode() ? kGlowOpacityDark : kGlowOpacityLight;
    const QColor target = ui::withAlpha(m_cards[index]->info().colors[0], opacity);
    // Compared with the colour aimed at, not the one now showing, so repeated notifications during
    // a fade do not start it again.
    if (target == m_glowTarget)
        return;
    m_glowTarget = target;
    m_glow->stop();
    if (!animate || !m_glowColor.isValid()) {
        m_glowColor = target;
        update();
        return;
    }
    // Starts from the colour showing now, so a change in the middle of a fade does not jump.
    m_glow->setStartValue(m_glowColor);
    m_glow->setEndValue(target);
    m_glow->start();
}

void QuickSettingsCarousel::cardTapped(int index)
{
    slideTo(index);
    // The sheet opens while the row slides.
    const std::function<void()> action = m_cards[index]->info().onTap;
    if (action)
        action();
}

void QuickSettingsCarousel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QRectF area = rect();
    QRadialGradient glow(area.center(), kGlowRadius * std::min(area.width(), area.height()));
    // The same colour with no alpha, so the glow fades out without shifting towards another hue.
    // The gradient carries this last colour on past its radius, leaving the rest of the row clear.
    QColor outer = m_glowColor;
    outer.setAlpha(0);
    glow.setColorAt(0, m_glowColor);
    glow.setColorAt(1, outer);
    painter.fillRect(area, glow);
}

void QuickSettingsCarousel::resizeEvent(QResizeEvent *)
{
    layoutCards();
}

void QuickSettingsCarousel::wheelEvent(QWheelEvent *event)
{
    const bool sideways = event->angleDelta().x() != 0 || event->pixelDelta().x() != 0;
    // An upright wheel scrolls the page around the row, unless Shift turns it.
    if (!sideways && !(event->modifiers() & Qt::ShiftModifier)) {
        // An ignored wheel event is passed on to the parent widget.
        event->ignore();
        return;
    }
    const auto along = [sideways](QPoint delta) { return sideways ? delta.x() : delta.y(); };
    const double extent = pageExtent();
    // A row without width has no page to divide by.
    if (extent <= 0) {
        event->accept();
        return;
    }
    if (!event->pixelDelta().isNull()) {
        // A touchpad moves the row with the fingers and settles once they rest.
        m_slide->stop();
        // A positive delta leads to earlier pages: with pages of 235 px, 47 px takes 0.2 off the
        // position.
        setPosition(m_position - along(event->pixelDelta()) / extent);
        // Each scroll event restarts the timer, so it fires only after a pause.
        m_wheelSettle->start();
    } else {
        // A wheel step is one card.
        const double from = isSliding() && m_wheelTarget >= 0 ? m_wheelTarget : std::round(m_position);
        const double steps = along(event->angleDelta()) / kWheelNotch;
        const double target = std::clamp(std::round(from - steps), 0.0, double(m_cards.size() - 1));
        slideTo(target);
        m_wheelTarget = target;
    }
    event->accept();
}

// Global coordinates, because the cards move under the pointer during a drag and a position within
// the card would move with them.
void QuickSettingsCarousel::pressAt(QPointF global)
{
    m_drag = {};
    m_drag.pressed = true;
    m_drag.startX = global.x();
    m_drag.startPosition = m_position;
    m_drag.clock.start();
    m_drag.samples.append({0, global.x()});
}

bool QuickSettingsCarousel::moveTo(QPointF global, looks::LookCard *card)
{
    if (!m_drag.pressed)
        return false;
    const double dx = global.x() - m_drag.startX;
    if (!m_drag.moving) {
        // Below the platform's drag distance the press may still be a tap, so the event is left to
        // the card.
        if (std::abs(dx) < QApplication::startDragDistance())
            return false;
        // From here on the press is a drag: the card under it is not tapped.
        m_drag.moving = true;
        m_slide->stop();
        m_wheelSettle->stop();
        if (card)
            card->setDown(false);
    }
    const qint64 now = m_drag.clock.elapsed();
    m_drag.samples.append({now, global.x()});
    // Drops old samples but keeps two, so there is a stretch to measure. With samples at 0, 60 and
    // 150 ms, the one at 0 goes.
    while (m_drag.samples.size() > 2 && now - m_drag.samples.first().first > kVelocityWindowMs)
        m_drag.samples.removeFirst();
    const double extent = pageExtent();
    // Measured from the press, not from the last move, so rounding does not build up: 47 px to the
    // left on pages of 235 px adds 0.2.
    if (extent > 0)
        setPosition(m_drag.startPosition - dx / extent);
    return true;
}

bool QuickSettingsCarousel::releaseAt(QPointF global)
{
    const bool wasDrag = m_drag.moving;
    if (wasDrag) {
        double velocity = 0;  // px/s, positive towards later pages (a leftward drag)
        const auto &first = m_drag.samples.first();
        // At least a millisecond: moves that come in one batch are a fast flick.
        const qint64 span = std::max<qint64>(1, m_drag.clock.elapsed() - first.first);
        // The span runs up to the release, so holding still before letting go lowers the speed,
        // and past 200 ms it counts as none. From 500 to 406 px in 100 ms gives 940 px/s, a fling
        // to the next page.
        if (span <= 2 * kVelocityWindowMs)
            velocity = -(global.x() - first.second) * 1000.0 / double(span);
        slideTo(settlePage(m_position, velocity, int(m_cards.size())));
    }
    m_drag = {};
    // True makes the filter swallow the release, so the card does not take the end of a drag for a
    // tap.
    return wasDrag;
}

bool QuickSettingsCarousel::eventFilter(QObject *watched, QEvent *event)
{
    auto *card = qobject_cast<looks::LookCard *>(watched);
    if (!card || !m_cards.contains(card))
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() == Qt::LeftButton)
            pressAt(mouse->globalPosition());
        return false;  // the card takes the press: it may yet be a tap
    }
    case QEvent::MouseMove:
        return moveTo(static_cast<QMouseEvent *>(event)->globalPosition(), card);
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Releasing another button leaves the drag running. After a plain tap the result is false
        // and the card gets its release.
        return mouse->button() == Qt::LeftButton && releaseAt(mouse->globalPosition());
    }
    default:
        return QWidget::eventFilter(watched, event);
    }
}

void QuickSettingsCarousel::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        pressAt(event->globalPosition());
}

void QuickSettingsCarousel::mouseMoveEvent(QMouseEvent *event)
{
    // No card is held down here, so there is none to let go.
    moveTo(event->globalPosition(), nullptr);
}

void QuickSettingsCarousel::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        releaseAt(event->globalPosition());
}

}  // namespace velmarine::studio
