/*
 * Edits the lower third of one stage panel, chosen by a fixed index into the stage's speakers.
 * Input goes straight to StudioModel, and the model's changed signal leads to refresh, which
 * updates the heading and the switch. The text fields are left out of that return path: they take
 * the card's name and title in the constructor and are not read from the model again.
 */
#include "app/looks/design_panel/lower_third_name_editor.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QVBoxLayout>

#include "app/core/studio_model.h"
#include "app/looks/design_panel/design_label.h"
#include "app/looks/design_panel/design_panel_style.h"
#include "app/looks/design_panel/design_switch.h"
#include "app/looks/design_panel/design_text_field.h"
#include "app/ui/theme/app_palette.h"

namespace velmarine::looks {

namespace style = design_panel_style;

namespace {

// Gives null for an index outside the speaker list. Callers look the card up each time they need
// it and do not keep the pointer, since the list belongs to the model and may change.
const core::SpeakerCard *cardAt(const core::StudioModel &model, int index)
{
    const auto &cards = model.stage().speakers();
    return index >= 0 && index < cards.size() ? &cards[index] : nullptr;
}

}  // namespace

LowerThirdNameEditor::LowerThirdNameEditor(core::StudioModel &model, int panelIndex, QWidget *parent)
    : QWidget(parent)
    , m_model(model)
    , m_panelIndex(panelIndex)
    , m_heading(new DesignLabel(QString(), DesignLabel::Tone::text, style::kLabelFont, style::kLabelWeight))
    , m_show(new DesignSwitch)
{
    // Without a card at this index both fields start empty. They are made here, not in the
    // initialiser list, because they need the card.
    const core::SpeakerCard *card = cardAt(model, panelIndex);
    m_name = new DesignTextField(QStringLiteral("Name"), card ? card->name() : QString());
    m_title = new DesignTextField(QStringLiteral("Title / role"), card ? card->title() : QString());
    // Word capitals are only a hint to on-screen keyboards; what is typed is
    // kept as typed. The title asks for none.
    m_title->editor()->setInputMethodHints(Qt::ImhNoAutoUppercase);

    auto *showLabel = new DesignLabel(QStringLiteral("Show"), DesignLabel::Tone::muted, style::kSectionTextFont);
    // The visible "Show" is a separate label, so the switch needs the name itself for screen
    // readers.
    m_show->setAccessibleName(QStringLiteral("Show"));

    auto *header = new QHBoxLayout;
    header->setContentsMargins(0, 0, 0, 0);
    header->setSpacing(style::kEditorGap);
    header->addWidget(m_heading, 1);
    header->addWidget(showLabel);
    header->addWidget(m_show);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(style::kEditorPadding, style::kEditorPadding, style::kEditorPadding,
                               style::kEditorPadding);
    column->setSpacing(style::kEditorGap);
    column->addLayout(header);
    column->addWidget(m_name);
    column->addWidget(m_title);

    // Passes on the value the switch asked for; the switch itself moves only when refresh reads
    // the card again.
    connect(m_show, &DesignSwitch::flipRequested, this,
            [this](bool value) { m_model.setShowLowerThird(m_panelIndex, value); });
    // nullopt stands for the text that was not edited. Typing "Ann" under Name sends "Ann" with an
    // empty title argument, so the title field's content is not sent along.
    connect(m_name, &DesignTextField::edited, this,
            [this](const QString &text) { m_model.updateSpeakerText(m_panelIndex, text, std::nullopt); });
    connect(m_title, &DesignTextField::edited, this,
            [this](const QString &text) { m_model.updateSpeakerText(m_panelIndex, std::nullopt, text); });
    connect(&m_model, &core::StudioModel::changed, this, &LowerThirdNameEditor::refresh);
    // Fills the heading and the switch, which the constructor has left empty and off until now.
    refresh();
}

QString LowerThirdNameEditor::heading() const
{
    return m_heading->text();
}

void LowerThirdNameEditor::refresh()
{
    // The index counts from 0 and the heading from 1, so index 0 reads "Panel 1". The "(you)" mark
    // is worked out on each refresh, so it follows a change of the user's own slot.
    const QString panel = QStringLiteral("Panel %1").arg(m_panelIndex + 1);
    m_heading->setText(m_panelIndex == m_model.stage().mySlot() ? panel + QStringLiteral(" (you)") : panel);
    const core::SpeakerCard *card = cardAt(m_model, m_panelIndex);
    // A missing card shows as off, which covers the time between a speaker going away and this
    // editor being removed.
    m_show->setOn(card && card->showLowerThird());
    update();
}

void LowerThirdNameEditor::paintEvent(QPaintEvent *)
{
    const ui::AppPalette palette = ui::AppPalette::of(this);
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(palette.border, 1.0));
    painter.setBrush(palette.surface);
    // The half pixel inset puts the 1 pixel outline on whole pixels inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), style::kEditorRadius, style::kEditorRadius);
}

}  // namespace velmarine::looks
