#include "host/generated_plugins.h"

#include "platform/plugin_registry.h"

namespace velmarine::host {

void registerGeneratedPlugins(PluginRegistry &registry)
{
    // Order: document store, authentication, cloud core, WebRTC engine, photo
    // saver, Google sign-in, application information, share sheet, preference
    // store, Apple sign-in, URL opener, wake lock. Each service adds itself here
    // in its place as it is built.
    (void)registry;
}

}  // namespace velmarine::host
