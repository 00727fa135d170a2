#pragma once

#include <gst/gst.h>

#include <QString>

#include <functional>

namespace velmarine::rtc {

// What a pipeline's bus reported, copied off the streaming thread.
struct BusEvent
{
    enum class Type { Error, Warning, EndOfStream };
    Type type;
    QString source;   // name of the element that posted it
    QString message;  // the library's text
};

// Watches a pipeline's bus from whichever thread posts and hands errors,
// warnings and end-of-stream to the UI thread. The handler must hold its
// target weakly. Removed by stop() (or the destructor) before the pipeline goes.
class GstBusWatch
{
public:
    using Handler = std::function<void(const BusEvent &)>;

    GstBusWatch(GstElement *pipeline, Handler handler);
    ~GstBusWatch();
    GstBusWatch(const GstBusWatch &) = delete;
    GstBusWatch &operator=(const GstBusWatch &) = delete;

    void stop();

private:
    GstBus *m_bus = nullptr;
};

}  // namespace velmarine::rtc
