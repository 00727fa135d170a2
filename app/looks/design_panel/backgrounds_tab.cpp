/*
 * Builds the whole tab once in its constructor: the information box, then a heading and a tile
 * grid for each group. Selection runs in a loop through the model. A tap only asks the model to
 * select a mode, and the model's change signal then leads to `refresh`, which marks the matching
 * tile. Tiles therefore never mark themselves, and a change made elsewhere shows up here in the
 * same way. The model is held by reference and must outlive the tab.
 */
#include "app/looks/design_panel/backgrounds_tab.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

#include <array>

#include "app/looks/backgrounds/background_catalogue.h"
#include "app/looks/design_panel/background_tile.h"
#include "app/looks/design_panel/design_label.h"
#include "app/looks/design_panel/design_panel_style.h"
#include "app/looks/design_panel/tile_grid.h"
#include "app/looks/looks_model.h"
#include "app/ui/theme/app_palette.h"
#include "app/ui/theme/material_icon.h"

namespace velmarine::looks {

namespace style = design_panel_style;

namespace {

// Pairs a heading with the category it gathers. The title is a plain literal so that the table
// below can be constexpr.
struct Group
{
    const char *title;
    BackgroundCategory category;
};

// The order here is the order on screen. A mode whose category is absent from this table gets no
// tile.
constexpr std::array<Group, 4> kGroups{{
    {"Basic", BackgroundCategory::basic},
    {"Nature", BackgroundCategory::nature},
    {"Studio", BackgroundCategory::studio},
    {"Photos", BackgroundCategory::photo},
}};

// The information box at the top: a rounded box with an info icon and the text.
class InfoBox final : public QWidget
{
public:
    explicit InfoBox(const QString &text)
    {
        auto *row = new QHBoxLayout(this);
        // The left margin reserves room for the icon, which is painted and not part of the layout:
        // 10 + 18 + 8 = 36.
        row->setContentsMargins(style::kInfoPadding + int(style::kInfoIcon) + style::kInfoGap, style::kInfoPadding,
                                style::kInfoPadding, style::kInfoPadding);
        auto *label = new DesignLabel(text, DesignLabel::Tone::muted, style::kInfoFont);
        label->setWordWrap(true);
        row->addWidget(label, 1);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        const ui::AppPalette palette = ui::AppPalette::of(this);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(palette.border, 1));
        painter.setBrush(palette.surface);
        // The half-pixel inset centres the 1 px outline on whole pixels, keeping it sharp and
        // inside the widget.
        painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), style::kInfoRadius, style::kInfoRadius);
        const double iconTop = (height() - style::kInfoIcon) / 2;
        ui::paintMaterialIcon(painter, QRectF(style::kInfoPadding, iconTop, style::kInfoIcon, style::kInfoIcon),
                              QStringLiteral("info_outline"), palette.accent);
    }
};

}  // namespace

BackgroundsTab::BackgroundsTab(LooksModel &looks, QWidget *parent)
    : QWidget(parent)
    , m_looks(looks)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new InfoBox(QStringLiteral("Your background appears behind you on camera. Guests and your "
                                                 "recording see it too. Good, even light gives the cleanest edges.")));
    for (const Group &group : kGroups) {
        const QString title = QString::fromLatin1(group.title);
        auto *heading = new DesignLabel(title, DesignLabel::Tone::text, style::kSectionTitleFont,
                                        style::kSectionTitleWeight);
        // The column has no spacing of its own, so the heading's margins alone separate the
        // groups.
        heading->setContentsMargins(0, style::kSectionTitleAbove, 0, style::kSectionTitleBelow);
        column->addWidget(heading);
        m_groupTitles.append(title);
        TileGrid *grid = TileGrid::columns(style::kTileColumns, style::kTileAspect, style::kTileGap);
        // Each group scans all modes and keeps its own, so tiles within a group follow enum order.
        // The cast relies on the enum running from 0 to the count without gaps.
        for (int i = 0; i < kVirtualBackgroundModeCount; ++i) {
            const auto mode = static_cast<VirtualBackgroundMode>(i);
            if (backgroundCategoryOf(mode) != group.category)
                continue;
            auto *tile = new BackgroundTile(mode);
            // The mode is captured by value because the loop variable is gone by the time of the
            // tap.
            connect(tile, &BackgroundTile::clicked, this, [this, mode] { m_looks.selectBackground(mode); });
            grid->addTile(tile);
            m_tiles.append(tile);
        }
        column->addWidget(grid);
    }
    // The tiles were appended group by group. Sorting by mode gives `tiles()` its catalogue order
    // and leaves the grids as they are.
    std::sort(m_tiles.begin(), m_tiles.end(),
              [](const BackgroundTile *a, const BackgroundTile *b) { return a->mode() < b->mode(); });
    connect(&m_looks, &LooksModel::changed, this, &BackgroundsTab::refresh);
    // Marks the current background at once, without waiting for the first change signal.
    refresh();
}

QStringList BackgroundsTab::groupTitles() const
{
    return m_groupTitles;
}

// Runs over all tiles, but only those whose state flips repaint, normally the old choice and the
// new one.
void BackgroundsTab::refresh()
{
    const VirtualBackgroundMode chosen = m_looks.look().background();
    for (BackgroundTile *tile : std::as_const(m_tiles))
        tile->setSelected(tile->mode() == chosen);
}

}  // namespace velmarine::looks
