#pragma once

class QWidget;

namespace velmarine {

namespace channels {
class BinaryMessenger;
}

// What the host hands to the app library's entry function.
struct AppHostContext
{
    channels::BinaryMessenger *messenger = nullptr;
    QWidget *parent = nullptr;  // the window's view container
};

// The one function the app library exports; it builds the app's root view as a
// child of context.parent and returns it, or nullptr when it cannot start.
using AppEntryFunction = QWidget *(*)(const AppHostContext *context);
inline constexpr char kAppEntrySymbol[] = "velmarine_app_create_root";

}  // namespace velmarine
