/*
 * Builds the descriptions of the carousel's cards afresh from the studio model and the look.
 * Nothing is kept between calls, so the caller has to build again after a change and pass the
 * results to its cards. The carousel matches entries to cards by index, so their order must stay
 * the same from call to call.
 */
#include "app/studio/carousel/quick_cards.h"

#include "app/core/studio_model.h"
#include "app/looks/backgrounds/background_catalogue.h"
#include "app/looks/cards/aspect_preview_painter.h"
#include "app/looks/cards/background_preview_painter.h"
#include "app/looks/cards/beauty_preview_painter.h"
#include "app/looks/cards/lower_thirds_preview_painter.h"
#include "app/looks/cards/panels_preview_painter.h"
#include "app/looks/looks_model.h"

namespace velmarine::studio {

namespace {

// Binds a tab to the look action, by copy, so the result does not depend on the caller's object
// staying alive. An empty openLook gives an empty function rather than a lambda around it: a test
// for an action then still works, and nobody calls an empty std::function, which would throw.
std::function<void()> lookTab(const std::function<void(looks::DesignTab)> &openLook, looks::DesignTab tab)
{
    if (!openLook)
        return {};
    return [openLook, tab] { openLook(tab); };
}

}  // namespace

std::array<looks::LookCardInfo, 5> buildQuickCards(const core::StudioModel &model, const looks::LooksModel &looks,
                                                   const QuickSettingsActions &actions)
{
    // Shown as a number with its noun: 1 reads "1 person", 2 reads "2 people".
    const int panels = model.stage().panelCount();
    const bool vertical = model.stage().aspectRatio() == core::StudioAspectRatio::vertical9x16;
    // The template is looked up with the brand colour, so a change of that setting can alter this
    // card as well.
    const looks::LowerThirdTemplate design = looks.currentLowerThirdTemplate(model.settings().brandColor());
    const QColor accent = QColor::fromRgba(design.accent);
    // The card's second gradient colour has to be opaque, while the preview painter below gets the
    // accent with its own alpha.
    QColor opaqueAccent = accent;
    opaqueAccent.setAlpha(255);
    const looks::LookSettings &look = looks.look();

    return {{
        {QStringLiteral("Panels"),
         QString::number(panels) + (panels == 1 ? QStringLiteral(" person") : QStringLiteral(" people")),
         {QColor(0x14, 0xB8, 0xA6), QColor(0x25, 0x63, 0xEB)},
         std::make_shared<looks::PanelsPreviewPainter>(panels),
         actions.onPeople},
        {QStringLiteral("Aspect"),
         vertical ? QStringLiteral("9:16 tall") : QStringLiteral("16:9 wide"),
         {QColor(0xF5, 0x9E, 0x0B), QColor(0xEC, 0x48, 0x99)},
         std::make_shared<looks::AspectPreviewPainter>(vertical),
         actions.onShape},
        {QStringLiteral("Lower thirds"),
         design.name,
         {QColor(0x3B, 0x82, 0xF6), opaqueAccent},
         std::make_shared<looks::LowerThirdsPreviewPainter>(accent),
         lookTab(actions.openLook, looks::DesignTab::lowerThirds)},
        {QStringLiteral("Beauty & light"),
         look.beautyOn() ? QStringLiteral("Beauty on") : QStringLiteral("Natural"),
         {QColor(0xF4, 0x72, 0xB6), QColor(0xFB, 0x92, 0x3C)},
         std::make_shared<looks::BeautyPreviewPainter>(look.beautyOn()),
         lookTab(actions.openLook, looks::DesignTab::lighting)},
        {QStringLiteral("Background"),
         looks::backgroundLabel(look.background()),
         {QColor(0x22, 0xC5, 0x5E), QColor(0x0E, 0xA5, 0xE9)},
         std::make_shared<looks::BackgroundPreviewPainter>(look.background()),
         lookTab(actions.openLook, looks::DesignTab::backgrounds)},
    }};
}

}  // namespace velmarine::studio
