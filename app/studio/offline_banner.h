#pragma once

#include <QWidget>

class QLabel;

namespace velmarine::studio {

// The full-width amber notice shown while the call has lost the edge service.
class OfflineBanner final : public QWidget
{
    Q_OBJECT

public:
    explicit OfflineBanner(QWidget *parent = nullptr);

    QString text() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_text;
};

}  // namespace velmarine::studio
