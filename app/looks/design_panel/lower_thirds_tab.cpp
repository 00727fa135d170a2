/*
 * Lays out the lower-third controls: a stage-wide switch, template cards, brand colour swatches
 * and one name editor per shown panel. Clicks go to StudioModel, its settings or LooksModel, and
 * the changed signals of the two models both lead to refresh. That sets the switch, the selected
 * card and the swatches from stored values, then calls syncEditors to match the editors to the
 * panels. Cards and swatches are made once, while editors come and go with the stage.
 */
#include "app/looks/design_panel/lower_thirds_tab.h"

#include <QHBoxLayout>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include "app/core/studio_model.h"
#include "app/looks/design_panel/brand_swatch.h"
#include "app/looks/design_panel/design_label.h"
#include "app/looks/design_panel/design_panel_style.h"
#include "app/looks/design_panel/design_switch.h"
#include "app/looks/design_panel/lower_third_name_editor.h"
#include "app/looks/design_panel/template_card.h"
#include "app/looks/design_panel/tile_grid.h"
#include "app/looks/looks_model.h"

namespace velmarine::looks {

namespace style = design_panel_style;

namespace {

// A strip that scrolls sideways only, without a frame or a fill of its own;
// its scroll bar lies below the strip's height, never over the content.
QScrollArea *sidewaysStrip(QWidget *content, int height)
{
    auto *area = new QScrollArea;
    area->setFrameShape(QFrame::NoFrame);
    // The bar's height is added even while no bar is shown, so the strip does not change height
    // when one appears.
    area->setFixedHeight(height + area->horizontalScrollBar()->sizeHint().height());
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The area will not size its content to fit, so callers give the content its full size before
    // handing it over; that is what leaves something to scroll.
    area->setWidgetResizable(false);
    area->setFocusPolicy(Qt::NoFocus);
    area->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    // The scroll area takes ownership of the content here.
    area->setWidget(content);
    return area;
}

// The space above a heading sits in the label's own margins, because the column has one spacing
// for all its rows.
QWidget *sectionTitle(const QString &text)
{
    auto *title = new DesignLabel(text, DesignLabel::Tone::text, style::kSectionTitleFont, style::kSectionTitleWeight);
    title->setContentsMargins(0, style::kSectionTitleAbove + 8, 0, 0);
    return title;
}

QWidget *sectionText(const QString &text)
{
    auto *label = new DesignLabel(text, DesignLabel::Tone::muted, style::kSectionTextFont);
    label->setWordWrap(true);
    label->setContentsMargins(0, 0, 0, style::kSectionTitleBelow - 2);
    return label;
}

}  // namespace

LowerThirdsTab::LowerThirdsTab(core::StudioModel &model, LooksModel &looks, bool compact, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_looks(looks)
    , m_showAll(new DesignSwitch)
    , m_editorsColumn(new QVBoxLayout)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->addStretch(1);
    header->addWidget(
        new DesignLabel(QStringLiteral("Show all"), DesignLabel::Tone::text, style::kLabelFont, style::kLabelWeight));
    m_showAll->setAccessibleName(QStringLiteral("Show all"));
    header->addWidget(m_showAll);
    column->addLayout(header);
    // Whatever the switch would show, the stage-wide value flips.
    connect(m_showAll, &DesignSwitch::flipRequested, this, [this] { m_model.toggleShowLowerThirds(); });

    // Compact puts the cards in one row that scrolls sideways, otherwise they wrap into columns.
    // m_cardsArea then holds the scroll area or the grid itself, so it is the widget to place, not
    // always the direct parent of the cards.
    TileGrid *cards = compact ? TileGrid::row(style::kCardStripWidth, style::kCardStripHeight, style::kCardGap)
                              : TileGrid::columns(style::kCardColumns, style::kCardAspect, style::kCardGap);
    for (const LowerThirdTemplate &record : lowerThirdTemplates()) {
        auto *card = new TemplateCard(record);
        // The record is captured by value, so the click does not depend on the loop's reference.
        // The card is not marked here; refresh does that from the model's answer.
        connect(card, &TemplateCard::clicked, this, [this, record] { m_looks.selectLowerThirdTemplate(record); });
        cards->addTile(card);
        m_cards.append(card);
    }
    if (compact) {
        cards->resize(cards->sizeHint());
        m_cardsArea = sidewaysStrip(cards, style::kCardStripHeight);
    } else {
        m_cardsArea = cards;
    }
    column->addWidget(m_cardsArea);

    column->addWidget(sectionTitle(QStringLiteral("Brand color")));
    column->addWidget(sectionText(QStringLiteral("Make every lower third match your brand.")));
    auto *swatchRow = new QWidget;
    auto *swatches = new QHBoxLayout(swatchRow);
    // A top margin of half the spare height centres the swatches: in a strip 40 high with swatches
    // of 32 it is 4.
    swatches->setContentsMargins(0, (style::kSwatchStripHeight - style::kSwatchSize) / 2, 0, 0);
    swatches->setSpacing(style::kSwatchGap);
    // The leading nullopt makes the first swatch the one that stores no brand colour; the fixed
    // colours follow in their own order.
    std::vector<std::optional<QRgb>> colours{std::nullopt};
    colours.insert(colours.end(), style::kBrandSwatches.begin(), style::kBrandSwatches.end());
    for (const std::optional<QRgb> colour : colours) {
        auto *swatch = new BrandSwatch(colour);
        connect(swatch, &BrandSwatch::clicked, this, [this, colour] { m_model.settings().setBrandColor(colour); });
        swatches->addWidget(swatch);
        m_swatches.append(swatch);
    }
    // Leaves a gap after the last swatch, so it does not end flush against the edge when scrolled
    // fully across.
    swatches->addSpacing(style::kSwatchGap);
    // A plain QWidget takes its size hint from its layout, so this has to come after the swatches
    // and the end gap are added.
    swatchRow->resize(swatchRow->sizeHint());
    column->addWidget(sidewaysStrip(swatchRow, style::kSwatchStripHeight));

    column->addWidget(sectionTitle(QStringLiteral("Names & titles on the lower thirds")));
    column->addWidget(
        sectionText(QStringLiteral("Type what should appear for each person. You can also tap a panel on the stage.")));
    m_editorsColumn->setContentsMargins(0, 0, 0, 0);
    m_editorsColumn->setSpacing(style::kEditorsGap);
    column->addLayout(m_editorsColumn);

    // Both models are needed: the chosen template comes from LooksModel, the other values shown
    // here from StudioModel. Either signal refreshes everything, so it does not matter which one
    // arrives first.
    connect(&m_model, &core::StudioModel::changed, this, &LowerThirdsTab::refresh);
    connect(&m_looks, &LooksModel::changed, this, &LowerThirdsTab::refresh);
    refresh();
}

void LowerThirdsTab::refresh()
{
    m_showAll->setOn(m_model.showLowerThirds());
    const LowerThirdTemplateId chosen = m_looks.lowerThirdTemplate();
    // as_const keeps the loop from detaching the list, which a range-for over a shared non-const
    // Qt container can do.
    for (TemplateCard *card : std::as_const(m_cards))
        card->setSelected(card->record().id == chosen);
    const std::optional<QRgb> brand = m_model.settings().brandColor();
    for (BrandSwatch *swatch : std::as_const(m_swatches))
        swatch->showBrandColor(brand);
    syncEditors();
}

// Changes only what differs between the editors and the stage. This runs on every model change,
// including those caused by typing, so rebuilding all the editors would lose the cursor and focus
// in the middle of a word.
void LowerThirdsTab::syncEditors()
{
    // An editor needs both a visible panel and a speaker card: 4 panels with 3 speakers give 3
    // editors, for indexes 0 to 2.
    const int shown = std::min<int>(m_model.stage().panelCount(), m_model.stage().speakers().size());
    for (auto it = m_editors.begin(); it != m_editors.end();) {
        // Going from 4 shown panels to 2 removes the editors for 2 and 3. If those panels return,
        // new editors are made and filled from the cards as they are then.
        if (it.key() >= shown) {
            delete it.value();
            // erase returns the entry after the removed one, so the iterator moves on by itself
            // only in the other branch.
            it = m_editors.erase(it);
        } else {
            ++it;
        }
    }
    for (int j = 0; j < shown; ++j) {
        // An editor that exists is kept untouched; it listens to the model and refreshes its own
        // heading and switch.
        if (m_editors.contains(j))
            continue;
        auto *editor = new LowerThirdNameEditor(m_model, j);
        editor->setObjectName(QStringLiteral("pe%1").arg(j));
        m_editors.insert(j, editor);
        // The place in the column is the entry's place in m_editors, so the insertion has to come
        // first and the layout follows the container's order.
        m_editorsColumn->insertWidget(int(std::distance(m_editors.begin(), m_editors.find(j))), editor);
    }
}

}  // namespace velmarine::looks
