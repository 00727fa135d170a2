#pragma once

#include <QWidget>

class QLabel;

namespace velmarine::studio {

class StudioModel;

// Stands where the studio screen goes until it exists: the room code, kept
// current from the model.
class StudioPlaceholderPage final : public QWidget
{
    Q_OBJECT

public:
    explicit StudioPlaceholderPage(StudioModel &model, QWidget *parent = nullptr);

private:
    void refresh();

    StudioModel &m_model;
    QLabel *m_code = nullptr;
};

}  // namespace velmarine::studio
