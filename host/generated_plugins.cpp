#include "generated_plugins.h"

#include "platform/plugin_registry.h"
#include "platform/rtc/rtc_engine.h"

namespace velmarine::host {

void registerGeneratedPlugins(PluginRegistry &registry)
{
    // Order: document store, authentication, cloud core, WebRTC engine, photo
    // saver, Google sign-in, application information, share sheet, preference
    // store, Apple sign-in, URL opener, wake lock. Each service takes its place
    // here as it is built.
    (void)registry;

    // The engine is one per process and must be made on the UI thread: made here,
    // the recorder's audio taps and the app library find it running.
    rtc::RtcEngine::shared();
}

}  // namespace velmarine::host
