#pragma once

#include <QColor>

#include <functional>
#include <optional>

#include "app/ui/controls/app_button.h"
#include "app/ui/overlay/overlay_route.h"

class QHBoxLayout;
class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace velmarine::ui {

// A modal dialog in the middle of the host: an optional icon and title, a
// content widget that scrolls when the window is too small, and a row of
// actions at the bottom right. It is parented to the window's overlay host, so a
// sheet that opened it may close first. Build it, then await open():
//
//     auto *dialog = new AppDialog(OverlayHost::of(this));
//     dialog->setTitle(u"End the call?"_s);
//     dialog->setMessage(text);
//     dialog->addCloseAction(u"Cancel"_s, false);
//     dialog->addCloseAction(u"End call"_s, true);
//     const QVariant answer = co_await dialog->open();   // invalid when dismissed
class AppDialog final : public OverlayRoute
{
    Q_OBJECT

public:
    explicit AppDialog(OverlayHost *host);
    // The dialog on the overlay host that holds context.
    static AppDialog *create(const QWidget *context);

    void setTitle(const QString &title, const QString &iconName = {});
    QString title() const;
    // Plain-text body; a shortcut for a wrapping label as the content.
    void setMessage(const QString &text);
    // The dialog takes the widget; its size hint sets the width (within limits).
    void setContent(QWidget *content);
    QWidget *content() const { return m_content; }

    // Fill (default: the sheet surface of the palette) and title colour (default:
    // the palette's text); dialogs with fixed colours set both.
    void setFill(const QColor &fill);
    void setTitleColor(const QColor &colour);
    // The title icon's colour; by default the title colour when set, else the accent.
    void setTitleIconColor(const QColor &colour);

    // An action that closes the dialog with the value.
    AppButton *addCloseAction(const QString &label, const QVariant &result = {},
                              AppButton::Kind kind = AppButton::Kind::Text);
    // An action that runs the handler and leaves the dialog open.
    AppButton *addAction(const QString &label, std::function<void()> handler,
                         AppButton::Kind kind = AppButton::Kind::Text);
    QList<AppButton *> actions() const { return m_actions; }
    AppButton *action(const QString &label) const;

    // Shows the dialog; the future resolves when it closes.
    RouteFuture open();

protected:
    QRect panelRect() const override;
    void layoutPanel() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void applyColours();
    void paintPanel(QPainter &painter) const;

    QWidget *m_panel;
    QLabel *m_titleIcon;
    QLabel *m_title;
    QScrollArea *m_scroll;
    QWidget *m_content = nullptr;
    QHBoxLayout *m_actionRow;
    QList<AppButton *> m_actions;
    std::optional<QColor> m_fill;
    std::optional<QColor> m_titleColor;
    std::optional<QColor> m_titleIconColor;
    QString m_iconName;
    bool m_pushed = false;
};

}  // namespace velmarine::ui
