/*
 * Keeps the colours of widget trees in step with a light or dark theme and animates the change
 * between the two. setDarkMode() takes the colours shown now as the starting point and starts the
 * frame timer; each tick runs step(), which blends towards the target palette and ends in apply().
 * apply() gives the installed roots a matching QPalette and then emits changed(). Widgets find
 * their theme through a dynamic property that install() puts on a root and of() looks up along the
 * parent chain.
 */
#include "app/ui/theme/app_theme.h"

#include <QWidget>

#include <algorithm>

#include "app/ui/theme/app_fonts.h"
#include "platform/util/clock_timer.h"

namespace velmarine::ui {

namespace {

constexpr const char *kThemeProperty = "velmarineAppTheme";

// Only hue and saturation come from the seed; its alpha is dropped, so the result is opaque.
QColor withLightness(const QColor &seed, double lightness)
{
    return QColor::fromHslF(seed.hslHueF(), seed.hslSaturationF(), lightness);
}

}  // namespace

SeedColorScheme SeedColorScheme::fromSeed(const QColor &seed, bool dark)
{
    // Tones of the seed's hue: 40/100/90/10 for light, 80/20/30/90 for dark,
    // taken as HSL lightness.
    if (dark)
        return {withLightness(seed, 0.80), withLightness(seed, 0.20), withLightness(seed, 0.30),
                withLightness(seed, 0.90)};
    // Lightness 1.0 is white for every hue, hence the constant.
    return {withLightness(seed, 0.40), QColor(Qt::white), withLightness(seed, 0.90), withLightness(seed, 0.10)};
}

QPalette widgetPaletteFor(const AppPalette &palette, const SeedColorScheme &scheme)
{
    QPalette out;
    const QColor transparent(Qt::transparent);
    out.setColor(QPalette::Window, transparent);
    out.setColor(QPalette::WindowText, palette.text);
    out.setColor(QPalette::Base, palette.fieldFill);
    out.setColor(QPalette::AlternateBase, palette.surface);
    out.setColor(QPalette::Text, palette.text);
    out.setColor(QPalette::PlaceholderText, palette.mutedText);
    out.setColor(QPalette::Button, palette.surface);
    out.setColor(QPalette::ButtonText, palette.text);
    out.setColor(QPalette::BrightText, palette.text);
    out.setColor(QPalette::Highlight, palette.accent);
    // Picked by a bool, so this colour flips in one step during a switch instead of fading.
    out.setColor(QPalette::HighlightedText, palette.isDark ? QColor(0xFF0C0E14) : QColor(Qt::white));
    out.setColor(QPalette::Link, scheme.primary);
    out.setColor(QPalette::ToolTipBase, palette.isDark ? QColor(0xFF1B1E2B) : QColor(0xFFF1F3FF));
    out.setColor(QPalette::ToolTipText, palette.text);
    out.setColor(QPalette::Light, palette.border);
    out.setColor(QPalette::Mid, palette.mutedText);
    out.setColor(QPalette::Dark, palette.shadow);
    // setColor() without a group writes all groups, so the disabled colours must come after the
    // calls above or they would be overwritten.
    out.setColor(QPalette::Disabled, QPalette::Text, palette.mutedText);
    out.setColor(QPalette::Disabled, QPalette::WindowText, palette.mutedText);
    out.setColor(QPalette::Disabled, QPalette::ButtonText, palette.mutedText);
    return out;
}

AppThemeData buildAppTheme(bool darkMode)
{
    const AppPalette &palette = darkMode ? AppPalette::dark() : AppPalette::light();
    const auto scheme = SeedColorScheme::fromSeed(QColor::fromRgba(kThemeSeedColor), darkMode);
    return {palette, scheme, widgetPaletteFor(palette, scheme), appFont(14)};
}

// Initialisation follows declaration order, and later members read earlier ones: m_frames takes
// m_clock, m_current copies m_from.
AppTheme::AppTheme(bool darkMode, std::shared_ptr<util::MonotonicClock> clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock ? std::move(clock) : util::MonotonicClock::system())
    , m_frames(new util::ClockTimer(m_clock, this))
    , m_darkMode(darkMode)
    , m_from(darkMode ? AppPalette::dark() : AppPalette::light())
    , m_current(m_from)
    , m_fromDarkness(darkMode ? 1.0 : 0.0)
    , m_darkness(m_fromDarkness)
{
    connect(m_frames, &util::ClockTimer::timeout, this, &AppTheme::step);
}

AppTheme::~AppTheme()
{
    // The trees may outlive the theme: they must not find a dead one.
    for (const auto &root : std::as_const(m_roots))
        if (root && root->property(kThemeProperty).value<QObject *>() == this)
            root->setProperty(kThemeProperty, QVariant());
}

bool AppTheme::isSwitching() const
{
    return m_frames->isActive();
}

void AppTheme::setDarkMode(bool darkMode)
{
    // m_darkMode is the target, not what is on screen, so repeating a call during a switch does
    // not restart it.
    if (darkMode == m_darkMode)
        return;
    m_darkMode = darkMode;
    m_from = m_current;  // a switch back during a switch starts where the colours stand
    m_fromDarkness = m_darkness;
    m_switchStart = m_clock->now();
    m_frames->start(kFrameInterval, true);
}

// Does not compare with the current mode, so it also cuts short a switch already heading there.
void AppTheme::jumpTo(bool darkMode)
{
    m_frames->stop();
    m_darkMode = darkMode;
    m_current = m_from = darkMode ? AppPalette::dark() : AppPalette::light();
    m_darkness = m_fromDarkness = darkMode ? 1.0 : 0.0;
    apply();
}

void AppTheme::install(QWidget *root)
{
    if (!root)
        return;
    root->setProperty(kThemeProperty, QVariant::fromValue<QObject *>(this));
    m_roots.removeAll(nullptr);
    // Installing twice on one root keeps a single entry.
    if (!m_roots.contains(root))
        m_roots.append(root);
    root->setFont(appFont(14));
    apply();
}

// parentWidget() also leads from a dialog to its parent, so a parented window finds that parent's
// theme.
AppTheme *AppTheme::of(const QWidget *widget)
{
    for (const QWidget *w = widget; w; w = w->parentWidget()) {
        const QVariant value = w->property(kThemeProperty);
        if (value.isValid())
            if (auto *theme = qobject_cast<AppTheme *>(value.value<QObject *>()))
                return theme;
    }
    return nullptr;
}

void AppTheme::step()
{
    const double elapsed = std::chrono::duration<double>(m_clock->now() - m_switchStart).count();
    // Progress comes from elapsed time, not from counted ticks, so a late tick skips ahead: 50 ms
    // gives 0.25.
    const double t = elapsed / std::chrono::duration<double>(kSwitchDuration).count();
    const AppPalette &target = m_darkMode ? AppPalette::dark() : AppPalette::light();
    m_current = AppPalette::lerp(m_from, target, t);
    const double progress = std::clamp(t, 0.0, 1.0);
    // Turning to light from darkness 0.5 gives 0.25 halfway through.
    m_darkness = m_fromDarkness + ((m_darkMode ? 1.0 : 0.0) - m_fromDarkness) * progress;
    if (t >= 1.0) {
        m_frames->stop();
        m_from = target;
        m_fromDarkness = m_darkness;
    }
    apply();
}

void AppTheme::apply()
{
    const auto scheme = SeedColorScheme::fromSeed(QColor::fromRgba(kThemeSeedColor), m_current.isDark);
    const QPalette widgetPalette = widgetPaletteFor(m_current, scheme);
    // Destroyed roots read as null; they must go first, because the loop dereferences without a
    // check.
    m_roots.removeAll(nullptr);
    for (const auto &root : std::as_const(m_roots)) {
        root->setPalette(widgetPalette);
        root->update();
    }
    emit changed();
}

}  // namespace velmarine::ui
