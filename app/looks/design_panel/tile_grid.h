#pragma once

#include <QList>
#include <QWidget>

namespace velmarine::looks {

// Lays out equal tiles itself: either a grid of a fixed number of columns
// whose tiles keep a width-to-height ratio (as tall as its rows, it never
// scrolls by itself), or one row of tiles of a fixed width as tall as the
// widget. The grid fixes its own height whenever its width changes: scroll
// areas do not ask a widget its height for a width. A tile's contents margins are room around its box (for a shadow):
// the box is what the grid spaces and sizes.
class TileGrid final : public QWidget
{
    Q_OBJECT

public:
    static TileGrid *columns(int columns, double aspect, int gap, QWidget *parent = nullptr);
    static TileGrid *row(int tileWidth, int height, int gap, QWidget *parent = nullptr);

    void addTile(QWidget *tile);
    const QList<QWidget *> &tiles() const { return m_tiles; }

    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    TileGrid(int columns, double aspect, int tileWidth, int height, int gap, QWidget *parent);
    QSizeF tileSize(int width) const;
    void place();
    void fitHeight();

    const int m_columns;  // 0: one row
    const double m_aspect;
    const int m_tileWidth;
    const int m_height;
    const int m_gap;
    QList<QWidget *> m_tiles;
};

}  // namespace velmarine::looks
