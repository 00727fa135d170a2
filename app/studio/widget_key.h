#pragma once

#include <QPointer>
#include <QWidget>

#include <memory>

namespace velmarine::studio {

// A lasting handle by which other parts find one widget of the studio screen
// (the capture boundary, a panel cell, the teleprompter wrapper). Copies share
// the same slot, so a copy held across an await sees the widget go.
class WidgetKey
{
public:
    WidgetKey()
        : m_slot(std::make_shared<QPointer<QWidget>>())
    {
    }

    void attach(QWidget *widget) const { *m_slot = widget; }
    // The widget carrying the key, or null when none does (any more).
    QWidget *widget() const { return m_slot->data(); }

    bool operator==(const WidgetKey &other) const { return m_slot == other.m_slot; }

private:
    std::shared_ptr<QPointer<QWidget>> m_slot;
};

}  // namespace velmarine::studio
