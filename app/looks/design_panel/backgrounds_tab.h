#pragma once

#include <QList>
#include <QWidget>

namespace velmarine::looks {

class BackgroundTile;
class LooksModel;

// The design panel's background tab: a word on how the background works and
// the 34 backgrounds in four groups of tiles, three to a row.
class BackgroundsTab final : public QWidget
{
    Q_OBJECT

public:
    explicit BackgroundsTab(LooksModel &looks, QWidget *parent = nullptr);

    // In catalogue order.
    const QList<BackgroundTile *> &tiles() const { return m_tiles; }
    QStringList groupTitles() const;

private:
    void refresh();

    LooksModel &m_looks;
    QList<BackgroundTile *> m_tiles;
    QStringList m_groupTitles;
};

}  // namespace velmarine::looks
