#pragma once

#include <QWidget>

class QVBoxLayout;

namespace velmarine::ui {

// A widget that lays out one child over its contents (backdrops, glass panels).
class SingleChildWidget : public QWidget
{
    Q_OBJECT

public:
    // Replaces the child; the old one is deleted.
    void setChild(QWidget *child);
    QWidget *child() const { return m_child; }

protected:
    explicit SingleChildWidget(QWidget *parent = nullptr);
    QVBoxLayout *childLayout() const { return m_layout; }

private:
    QVBoxLayout *m_layout;
    QWidget *m_child = nullptr;
};

}  // namespace velmarine::ui
