#include "detached_task.h"

#include <QLoggingCategory>

#include <exception>

namespace velmarine::util {

namespace {
Q_LOGGING_CATEGORY(lcDetached, "velmarine.util.detached")

QCoro::Task<> runLogged(QCoro::Task<> task, const char *what)
{
    try {
        co_await std::move(task);
    } catch (const std::exception &error) {
        qCWarning(lcDetached, "%s failed: %s", what, error.what());
    } catch (...) {
        qCWarning(lcDetached, "%s failed", what);
    }
}
}  // namespace

void startDetached(QCoro::Task<> task, const char *what)
{
    // The wrapper runs on by itself: a QCoro task is not cancelled when its handle goes.
    (void)runLogged(std::move(task), what);
}

}  // namespace velmarine::util
