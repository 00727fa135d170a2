#pragma once

#include <QColor>
#include <QWidget>

namespace velmarine::prompter {

// A square Material icon in a fixed colour (the titles of the panel and the editor).
class IconView final : public QWidget
{
    Q_OBJECT

public:
    IconView(QString name, QColor colour, int size, QWidget *parent = nullptr);

    const QString &name() const { return m_name; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_name;
    QColor m_colour;
};

}  // namespace velmarine::prompter
