/*
 * Shows the saved scripts as chips that wrap onto further rows, and turns clicks into signals
 * carrying a list index; the list itself is not changed here. A change of the list comes back
 * through its changed signal to rebuild, which replaces the chips and places them. Measuring and
 * placing share layoutItems, so the height reported for a width matches the rows laid out at it.
 */
#include "app/prompter/saved_scripts_row.h"

#include <QLabel>

#include <algorithm>

#include "app/prompter/saved_scripts.h"
#include "app/prompter/script_chip.h"
#include "app/prompter/script_editor_style.h"
#include "app/ui/theme/app_fonts.h"

namespace velmarine::prompter {

namespace style = script_editor_style;

SavedScriptsRow::SavedScriptsRow(SavedScripts &saved, QWidget *parent)
    : QWidget(parent)
    , m_saved(saved)
    , m_label(new QLabel(QStringLiteral("Saved:"), this))
    , m_save(new ScriptChip(QStringLiteral("Save this script"), {QStringLiteral("save"), false}, this))
{
    setObjectName(QStringLiteral("savedScriptsRow"));
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Makes a parent layout ask heightForWidth, without which wrapped rows would get no extra
    // height.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    m_label->setTextFormat(Qt::PlainText);
    m_label->setFont(ui::appFont(style::kSavedLabelFont, style::kSavedLabelWeight));
    m_label->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    connect(m_save, &QAbstractButton::clicked, this, &SavedScriptsRow::saveRequested);
    connect(&saved, &SavedScripts::changed, this, &SavedScriptsRow::rebuild);
    // Shows entries that were in the list before the signal was connected.
    rebuild();
}

void SavedScriptsRow::rebuild()
{
    // Chips are cheap and hold no edits: make them anew for the list as it is.
    // The old ones go later, as the click that changed the list may be theirs.
    for (ScriptChip *chip : std::as_const(m_chips)) {
        // Deletion waits for the event loop, so the old chip is hidden now to keep it from showing
        // beside its successor.
        chip->hide();
        chip->deleteLater();
    }
    m_chips.clear();
    const QList<SavedScript> &entries = m_saved.entries();
    for (int i = 0; i < entries.size(); ++i) {
        auto *chip = new ScriptChip(entries[i].name, {{}, true}, this);
        chip->setObjectName(QStringLiteral("savedScriptChip"));
        // The captured index stays right because every change of the list that is signalled
        // replaces the chips.
        connect(chip, &QAbstractButton::clicked, this, [this, i] { emit loadRequested(i); });
        connect(chip, &ScriptChip::deleteClicked, this, [this, i] { emit deleteRequested(i); });
        // A child added to a parent already on screen stays hidden until shown.
        chip->show();
        m_chips.append(chip);
    }
    // Keyboard order follows the row.
    QWidget *previous = m_label;
    for (QWidget *item : items()) {
        if (item != m_label)
            setTabOrder(previous, item);
        previous = item;
    }
    // The parent learns of the new size needs, but if the row's size stays the same no resize
    // event follows, so the items are also placed directly.
    updateGeometry();
    layoutItems(width(), true);
}

// The one source of the order used for layout, width hint and keyboard focus.
QList<QWidget *> SavedScriptsRow::items() const
{
    QList<QWidget *> all{m_label};
    for (ScriptChip *chip : m_chips)
        all.append(chip);
    all.append(m_save);
    return all;
}

int SavedScriptsRow::layoutItems(int width, bool apply) const
{
    // Rows of items, each row's items centred on the row's height.
    struct Placed
    {
        QWidget *item;
        QSize size;
        int x;
    };
    QList<QList<Placed>> rows(1);
    int x = 0;
    for (QWidget *item : items()) {
        // An item wider than the row is cut to the row's width.
        const QSize size = item->sizeHint().boundedTo(QSize(std::max(width, 1), QWIDGETSIZE_MAX));
        // The first item of a row never wraps, which would leave an empty row. In a width of 200
        // with a spacing of 8, items of 60 and 80 stand at 0 and 68; a third of 70 would run from
        // 156 to 226, so it opens the next row.
        if (x > 0 && x + size.width() > width) {
            rows.append(QList<Placed>());
            x = 0;
        }
        rows.back().append({item, size, x});
        x += size.width() + style::kChipSpacing;
    }
    int y = 0;
    for (const QList<Placed> &row : std::as_const(rows)) {
        int rowHeight = 0;
        for (const Placed &placed : row)
            rowHeight = std::max(rowHeight, placed.size.height());
        if (apply)
            for (const Placed &placed : row)
                placed.item->setGeometry(placed.x, y + (rowHeight - placed.size.height()) / 2, placed.size.width(),
                                         placed.size.height());
        y += rowHeight + style::kChipRunSpacing;
    }
    // Takes back the gap added after the last row.
    return y - style::kChipRunSpacing;
}

int SavedScriptsRow::heightForWidth(int width) const
{
    return layoutItems(width, false);
}

QSize SavedScriptsRow::sizeHint() const
{
    int width = 0;
    for (QWidget *item : items())
        width += item->sizeHint().width() + style::kChipSpacing;
    // Width for everything on one line, less the trailing gap; the height is that of a single row.
    return {width - style::kChipSpacing, style::kChipHeight};
}

QSize SavedScriptsRow::minimumSizeHint() const
{
    return {m_save->sizeHint().width(), style::kChipHeight};
}

void SavedScriptsRow::resizeEvent(QResizeEvent *)
{
    layoutItems(width(), true);
}

}  // namespace velmarine::prompter
