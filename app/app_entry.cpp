// The app library's one exported entry: the host calls it once its window and
// channels are ready.
#include <QVBoxLayout>
#include <QWidget>

#include "platform/app_host_context.h"

extern "C" __attribute__((visibility("default"))) QWidget *
velmarine_app_create_root(const velmarine::AppHostContext *context)
{
    if (!context || !context->messenger || !context->parent)
        return nullptr;
    auto *root = new QWidget(context->parent);
    root->setObjectName(QStringLiteral("velmarineRoot"));
    return root;
}
