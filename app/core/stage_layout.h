#pragma once

#include <QList>
#include <QObject>

#include "app/core/speaker_card.h"

namespace velmarine::core {

enum class StudioAspectRatio { landscape16x9, vertical9x16 };

// The stage's panels: how many, their speaker cards, the local user's panel and
// the stage's shape. Every change ends with changed(), except where an
// operation says its callers notify (they change several cards at once).
class StageLayout final : public QObject
{
    Q_OBJECT

public:
    static constexpr int kMaxPanels = 4;

    explicit StageLayout(QObject *parent = nullptr);

    // At least panelCount() cards; the list never shrinks.
    const QList<SpeakerCard> &speakers() const { return m_speakers; }
    int panelCount() const { return m_panelCount; }
    // The local user's panel index 0..3.
    int mySlot() const { return m_mySlot; }
    StudioAspectRatio aspectRatio() const { return m_aspectRatio; }

    void setAspectRatio(StudioAspectRatio ratio);
    // Raises the panel count to n (clamped to 1..4), adding "Guest k" cards;
    // does nothing, and does not notify, when the count is already n or more.
    void ensurePanelCount(int n);
    // Sets the count to n (clamped), also lower; cards are added, never removed.
    void setPanelCount(int n);
    // The people choice of the screens: like setPanelCount, but panels 3 and 4
    // get sample people. Always true.
    bool choosePanelCount(int n);

    // Restores card i's default name and title, keeping its contact and flags.
    // Does not notify: its callers do.
    void resetSpeakerCard(int index);
    // Replaces card i when it exists. Does not notify: its callers do.
    void setSpeaker(int index, const SpeakerCard &card);
    // Card i takes this name and title when it exists. Does not notify: its callers do.
    void putNameOnCard(int index, const QString &name, const QString &title);
    // The local user's panel, clamped to 0..3; its card loses any contact.
    // Does not notify: its callers do.
    void setMySlot(int slot);
    // Emits changed(), after operations that leave it to their callers.
    void notify();

    // The own card's name or title was edited by the user; the session tells the room.
    void reportOwnCardEdited() { emit ownCardEdited(); }

signals:
    void changed();
    void ownCardEdited();

private:
    template<typename MakeCard>
    void growSpeakers(MakeCard makeCard);

    QList<SpeakerCard> m_speakers;
    int m_panelCount = 2;
    int m_mySlot = 0;
    StudioAspectRatio m_aspectRatio = StudioAspectRatio::landscape16x9;
};

}  // namespace velmarine::core
