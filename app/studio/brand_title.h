#pragma once

#include <QWidget>

namespace velmarine::studio {

// "Velmarine" over the pill "Teleprompt & Rec" (white on the brand gradient).
class BrandTitle final : public QWidget
{
    Q_OBJECT

public:
    explicit BrandTitle(QWidget *parent = nullptr);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
};

}  // namespace velmarine::studio
