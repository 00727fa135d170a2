#pragma once

namespace velmarine {
class PluginRegistry;
}

namespace velmarine::host {

// Registers the platform services the app library calls, in a fixed order.
void registerGeneratedPlugins(PluginRegistry &registry);

}  // namespace velmarine::host
