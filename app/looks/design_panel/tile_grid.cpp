/*
 * Sizes and places equal tiles without a QLayout, as a grid or as a single row. Adding a tile or
 * resizing the widget first fits the height and then places every tile, both from tileSize(). A
 * column count of 0 selects the row, in which the aspect is unused; in a grid the fixed tile width
 * and height are unused.
 */
#include "app/looks/design_panel/tile_grid.h"

#include <cmath>

namespace velmarine::looks {

TileGrid *TileGrid::columns(int columns, double aspect, int gap, QWidget *parent)
{
    return new TileGrid(columns, aspect, 0, 0, gap, parent);
}

TileGrid *TileGrid::row(int tileWidth, int height, int gap, QWidget *parent)
{
    return new TileGrid(0, 0, tileWidth, height, gap, parent);
}

TileGrid::TileGrid(int columns, double aspect, int tileWidth, int height, int gap, QWidget *parent)
    : QWidget(parent)
    , m_columns(columns)
    , m_aspect(aspect)
    , m_tileWidth(tileWidth)
    , m_height(height)
    , m_gap(gap)
{
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    setFixedHeight(heightForWidth(width()));
}

void TileGrid::addTile(QWidget *tile)
{
    tile->setParent(this);
    m_tiles.append(tile);
    fitHeight();
    place();
    updateGeometry();
}

void TileGrid::fitHeight()
{
    const int height = heightForWidth(width());
    // Setting the height can cause another resizeEvent(); the width is the same then, so this test
    // stops the repetition.
    if (height != this->height() || minimumHeight() != height)
        setFixedHeight(height);
}

QSizeF TileGrid::tileSize(int width) const
{
    if (m_columns == 0)
        return {double(m_tileWidth), double(m_height)};
    // With 2 columns, a gap of 10 and a width of 320, a tile is (320 - 10) / 2 = 155 wide.
    const double tileWidth = std::max(0.0, (width - (m_columns - 1) * m_gap) / double(m_columns));
    return {tileWidth, tileWidth / m_aspect};
}

int TileGrid::heightForWidth(int width) const
{
    if (m_columns == 0)
        return m_height;
    // Rounds up, so a part-filled last row counts: 17 tiles in 2 columns give 18 / 2 = 9 rows.
    const int rows = (m_tiles.size() + m_columns - 1) / m_columns;
    if (rows == 0)
        return 0;
    return int(std::ceil(rows * tileSize(width).height() + (rows - 1) * m_gap));
}

QSize TileGrid::sizeHint() const
{
    if (m_columns == 0) {
        const int count = m_tiles.size();
        return {count * m_tileWidth + std::max(0, count - 1) * m_gap, m_height};
    }
    return {300, heightForWidth(width())};
}

QSize TileGrid::minimumSizeHint() const
{
    // A row asks for its full length, while a grid may become narrower and shrink its tiles.
    return m_columns == 0 ? sizeHint() : QSize(0, 0);
}

void TileGrid::resizeEvent(QResizeEvent *)
{
    fitHeight();
    place();
}

void TileGrid::place()
{
    const QSizeF size = tileSize(width());
    for (int i = 0; i < m_tiles.size(); ++i) {
        const int column = m_columns == 0 ? i : i % m_columns;
        const int rowIndex = m_columns == 0 ? 0 : i / m_columns;
        const QRectF box(column * (size.width() + m_gap), rowIndex * (size.height() + m_gap), size.width(),
                         size.height());
        // The widget is larger than its cell by its margins, so shadows may reach into the gaps
        // while the boxes stay evenly spaced.
        m_tiles[i]->setGeometry(box.toRect().marginsAdded(m_tiles[i]->contentsMargins()));
    }
}

}  // namespace velmarine::looks
