/*
 * Keeps the stage's cards in step with its panel count. The count may fall below the number of
 * cards but never exceeds it: each operation that sets the count then grows the list, and lowering
 * it only leaves the extra cards unused. The count setters and the aspect ratio notify by
 * themselves, while the card and slot operations stay silent so that a caller can combine several
 * and then call notify() once.
 */
#include "app/core/stage_layout.h"

#include <algorithm>
#include <array>

namespace velmarine::core {

namespace {

constexpr int kMinPanels = 1;

struct CardNames
{
    const char *name;
    const char *title;
};
constexpr std::array<CardNames, StageLayout::kMaxPanels> kDefaultCardNames{
    {{"You", "Host"}, {"Guest 2", "Guest"}, {"Guest 3", "Guest"}, {"Guest 4", "Guest"}}};

QRgb panelColor(int panelNumber)
{
    // Panel numbers start at 1 and colours at 0; the modulo wraps, so a panel 5 would get the
    // first colour again.
    return kSpeakerColors[(panelNumber - 1) % kSpeakerColors.size()];
}

// The card has no contact, is not speaking and shows its lower third.
SpeakerCard guestCard(int panelNumber)
{
    return SpeakerCard(SpeakerCard::idForPanel(panelNumber - 1), QStringLiteral("Guest %1").arg(panelNumber),
                       QStringLiteral("Guest"), QString(), false, true, panelColor(panelNumber));
}

// The demo people of the people choice; the contacts are reserved example
// addresses that reach nobody.
SpeakerCard sampleCard(int panelNumber)
{
    // The list starts with two cards, so growing it asks only for panels 3 and 4; the second
    // person below is therefore panel 4's.
    if (panelNumber == 3)
        return SpeakerCard(SpeakerCard::idForPanel(2), QStringLiteral("Robin Sample"),
                           QStringLiteral("Product Strategist"), QStringLiteral("robin.sample@example.com"), false,
                           true, panelColor(3));
    return SpeakerCard(SpeakerCard::idForPanel(panelNumber - 1), QStringLiteral("Dana Example"),
                       QStringLiteral("Tech Analyst"), QStringLiteral("+1 555 0100"), false, true,
                       panelColor(panelNumber));
}

}  // namespace

// The two cards match the initial panel count of 2, and the first belongs to the initial own slot
// 0.
StageLayout::StageLayout(QObject *parent)
    : QObject(parent)
    , m_speakers{
          SpeakerCard(SpeakerCard::idForPanel(0), QStringLiteral("You"), QStringLiteral("Host"), QString(), true, true,
                      kSpeakerColors[0]),
          SpeakerCard(SpeakerCard::idForPanel(1), QStringLiteral("Guest 2"), QStringLiteral("Guest"), QString(), false,
                      true, kSpeakerColors[1]),
      }
{
}

void StageLayout::notify()
{
    emit changed();
}

void StageLayout::setAspectRatio(StudioAspectRatio ratio)
{
    if (ratio == m_aspectRatio)
        return;
    m_aspectRatio = ratio;
    notify();
}

template<typename MakeCard>
void StageLayout::growSpeakers(MakeCard makeCard)
{
    // The next card's number is the current size plus one: with 2 cards and a count of 4, cards 3
    // and 4 are made. Existing cards are left alone, so going from 4 to 2 and back to 4 shows the
    // earlier people again, whichever maker is passed.
    while (m_speakers.size() < m_panelCount)
        m_speakers.append(makeCard(static_cast<int>(m_speakers.size()) + 1));
}

void StageLayout::ensurePanelCount(int n)
{
    n = std::clamp(n, kMinPanels, kMaxPanels);
    if (m_panelCount >= n)
        return;
    m_panelCount = n;
    growSpeakers(guestCard);
    notify();
}

void StageLayout::setPanelCount(int n)
{
    m_panelCount = std::clamp(n, kMinPanels, kMaxPanels);
    growSpeakers(guestCard);
    // Unlike ensurePanelCount(), this notifies even when the count stays the same.
    notify();
}

bool StageLayout::choosePanelCount(int n)
{
    m_panelCount = std::clamp(n, kMinPanels, kMaxPanels);
    growSpeakers(sampleCard);
    notify();
    return true;
}

void StageLayout::resetSpeakerCard(int index)
{
    if (index < 0 || index >= m_speakers.size())
        return;
    // The index was checked against the cards above; the min also keeps it inside the table of
    // default names.
    const CardNames &names = kDefaultCardNames[std::min<std::size_t>(index, kDefaultCardNames.size() - 1)];
    m_speakers[index] = m_speakers[index].copyWith(
        {.name = QString::fromLatin1(names.name), .title = QString::fromLatin1(names.title)});
}

void StageLayout::setSpeaker(int index, const SpeakerCard &card)
{
    if (index < 0 || index >= m_speakers.size())
        return;
    // The whole card is replaced, including its id and colour.
    m_speakers[index] = card;
}

void StageLayout::putNameOnCard(int index, const QString &name, const QString &title)
{
    if (index < 0 || index >= m_speakers.size())
        return;
    m_speakers[index] = m_speakers[index].copyWith({.name = name, .title = title});
}

void StageLayout::setMySlot(int slot)
{
    // The slot is limited by the panel maximum, not by the cards: slot 3 is accepted while only
    // two cards exist, so the size must be checked before the card is touched.
    m_mySlot = std::clamp(slot, 0, kMaxPanels - 1);
    // The own card's contact goes to the edge service and every peer when a
    // call starts: an invited guest's address must not stay on it.
    if (m_mySlot < m_speakers.size() && !m_speakers[m_mySlot].contact().isEmpty())
        m_speakers[m_mySlot] = m_speakers[m_mySlot].copyWith({.contact = QString()});
}

}  // namespace velmarine::core
