/*
 * Holds one replaceable child in a layout without margins or spacing.
 */
#include "app/ui/controls/single_child_widget.h"

#include <QVBoxLayout>

namespace velmarine::ui {

SingleChildWidget::SingleChildWidget(QWidget *parent)
    : QWidget(parent)
    , m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
}

void SingleChildWidget::setChild(QWidget *child)
{
    if (m_child == child)
        return;
    // Deletion waits for the event loop, so a child can be replaced from its own signal handler.
    if (m_child)
        m_child->deleteLater();
    m_child = child;
    if (child)
        m_layout->addWidget(child);
}

}  // namespace velmarine::ui
