#pragma once

#include <QString>

#include <chrono>
#include <functional>

namespace velmarine::ui {

// One snack bar: a line of text at the bottom of the window for a while, with an
// optional action button. The text is shown as plain text.
struct SnackBar
{
    static constexpr std::chrono::milliseconds kDefaultDuration{4000};
    static constexpr std::chrono::milliseconds kRecordingResultDuration{8000};

    SnackBar(QString text, std::chrono::milliseconds duration = kDefaultDuration)
        : text(std::move(text))
        , duration(duration)
    {
    }
    SnackBar &withAction(QString label, std::function<void()> onPressed)
    {
        actionLabel = std::move(label);
        action = std::move(onPressed);
        return *this;
    }

    QString text;
    QString actionLabel;           // no button when empty
    std::function<void()> action;  // run when the button is pressed; the bar then hides
    std::chrono::milliseconds duration = kDefaultDuration;
};

}  // namespace velmarine::ui
