#pragma once

#include <QFont>
#include <QList>
#include <QObject>
#include <QPalette>
#include <QPointer>

#include <chrono>
#include <memory>

#include "app/ui/theme/app_palette.h"
#include "platform/util/monotonic_clock.h"

class QWidget;

namespace velmarine::util {
class ClockTimer;
}

namespace velmarine::ui {

// The few colours of the toolkit's own controls (text fields, sliders,
// switches, selections), derived from one seed colour for a brightness. Our
// screens take their colours from AppPalette; this only keeps standard Qt
// controls in tune with it.
struct SeedColorScheme
{
    QColor primary;
    QColor onPrimary;
    QColor primaryContainer;
    QColor onPrimaryContainer;

    static SeedColorScheme fromSeed(const QColor &seed, bool dark);
};

// One theme: the palette, the seed scheme, and what Qt widgets need of it.
struct AppThemeData
{
    AppPalette palette;
    SeedColorScheme scheme;
    QPalette widgetPalette;
    QFont font;  // body text: Lato 14 px
};

inline constexpr QRgb kThemeSeedColor = 0xFF6366F1;

// The app's theme for a brightness.
AppThemeData buildAppTheme(bool darkMode);

// The QPalette for standard Qt widgets painted under the given app palette.
QPalette widgetPaletteFor(const AppPalette &palette, const SeedColorScheme &scheme);

// The live theme of a widget tree. Holds the current palette, which widgets read
// through AppPalette::of(widget) while painting. setDarkMode() interpolates from
// the palette shown now to the new one over 200 ms, on an injectable clock, and
// repaints the installed trees on every step.
class AppTheme final : public QObject
{
    Q_OBJECT

public:
    static constexpr std::chrono::milliseconds kSwitchDuration{200};
    static constexpr std::chrono::milliseconds kFrameInterval{16};

    explicit AppTheme(bool darkMode, std::shared_ptr<util::MonotonicClock> clock = {}, QObject *parent = nullptr);
    ~AppTheme() override;

    bool darkMode() const { return m_darkMode; }
    const AppPalette &palette() const { return m_current; }
    // How far the colours on screen are from light (0) to dark (1); moves with
    // the switch, for views that blend more than palette colours.
    double darkness() const { return m_darkness; }
    bool isSwitching() const;

    // Starts the 200 ms switch; nothing happens when the theme already heads there.
    void setDarkMode(bool darkMode);
    // Jumps to the theme at once (start-up, tests).
    void jumpTo(bool darkMode);

    // The tree under root reads this theme (its nearest installed theme wins).
    void install(QWidget *root);

    // The nearest theme installed on the widget or one of its ancestors.
    static AppTheme *of(const QWidget *widget);

signals:
    void changed();

private:
    void step();
    void apply();

    std::shared_ptr<util::MonotonicClock> m_clock;
    util::ClockTimer *m_frames;
    bool m_darkMode;
    AppPalette m_from;
    AppPalette m_current;
    double m_fromDarkness;
    double m_darkness;
    util::MonotonicClock::Duration m_switchStart{0};
    QList<QPointer<QWidget>> m_roots;
};

}  // namespace velmarine::ui
