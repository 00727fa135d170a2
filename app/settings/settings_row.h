#pragma once

#include <QColor>

#include <optional>

#include "app/ui/controls/tap_control.h"

class QPainter;

namespace velmarine::settings {

// What the left part of a settings row shows: an icon in `accent` (or a fixed
// colour), the bold title in `text` (or a fixed colour) and an optional subtitle
// in `mutedText`.
struct SettingsRowText
{
    QString iconName;  // none when empty
    QString title;
    QString subtitle;                  // none when empty
    std::optional<QColor> iconColor;   // default `accent`
    std::optional<QColor> titleColor;  // default `text`
};

// Paints the row's icon and texts into the box, ending at `right`.
void paintSettingsRowText(QPainter &painter, const QWidget &row, const SettingsRowText &text, double right);
int settingsRowHeight(const SettingsRowText &text);

// A tappable settings row, with a small `accent` dot at its end on demand.
class SettingsRow final : public ui::TapControl
{
    Q_OBJECT

public:
    explicit SettingsRow(SettingsRowText text, QWidget *parent = nullptr);

    const SettingsRowText &content() const { return m_text; }
    void setTitle(const QString &title);
    void setSubtitle(const QString &subtitle);
    QString title() const { return m_text.title; }
    QString subtitle() const { return m_text.subtitle; }
    bool showsDot() const { return m_dot; }
    void setDot(bool dot);

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    SettingsRowText m_text;
    bool m_dot = false;
};

}  // namespace velmarine::settings
