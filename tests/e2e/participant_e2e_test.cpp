// Copies of the app in separate processes (velmarine-participant), one room,
// the real velmarine-edge on 127.0.0.1, all inside one private network
// namespace: every participant sees every other's video frames and hears its
// microphone tone, shows every other in the panel that one sits in under its
// announced name and title, and shows a guest's card while its camera hangs.
#include <QElapsedTimer>
#include <QJsonObject>
#include <QSet>

#include <cstdio>

#include "tests/e2e/participant_room.h"
#include "tests/support/blocking_wait.h"

namespace velmarine::e2e {
namespace {

using namespace std::chrono_literals;
using testing::processEventsUntil;

class ParticipantE2eTest : public ParticipantRoomTest
{
protected:
    // `viewer` shows `other` in the panel `other` says it sits in, under
    // `other`'s name and title, live or as its card.
    static bool shows(const ParticipantProcess &viewer, const ParticipantProcess &other, bool live)
    {
        const int slot = other.slot();
        if (slot < 0 || slot >= 4)
            return false;
        const QJsonObject panel = viewer.panel(slot);
        return panel.value("name").toString() == other.name() && panel.value("title").toString() == other.title()
            && panel.value("live").toBool() == live;
    }

    bool everyoneShows(const ParticipantProcess &shown, bool live) const
    {
        for (const auto &viewer : members) {
            if (viewer.get() != &shown && !shows(*viewer, shown, live))
                return false;
        }
        return true;
    }

    // The host sits in panel 0, each guest in a panel of its own, and every
    // participant shows every other there, live.
    void expectPanels()
    {
        const auto placed = [&] {
            for (const auto &member : members) {
                if (!everyoneShows(*member, true))
                    return false;
            }
            return true;
        };
        ASSERT_TRUE(processEventsUntil(placed, 30s)) << describe().toStdString();
        EXPECT_EQ(members.front()->slot(), 0);
        QSet<int> guestSlots;
        for (std::size_t i = 1; i < members.size(); ++i)
            guestSlots.insert(members[i]->slot());
        EXPECT_EQ(guestSlots.size(), qsizetype(members.size() - 1)) << describe().toStdString();
        EXPECT_FALSE(guestSlots.contains(0));
    }

    // `guest`'s camera hangs: the others show its card in its panel, then its
    // picture again once its frames flow. Prints how long each took.
    void expectCardWhileCameraHangs(ParticipantProcess &guest)
    {
        QElapsedTimer stalled;
        stalled.start();
        ASSERT_TRUE(guest.run("stall-camera")) << guest.errors().join('\n').toStdString();
        ASSERT_TRUE(processEventsUntil([&] { return everyoneShows(guest, false); }, 15s)) << describe().toStdString();
        const qint64 cardAfterMs = stalled.elapsed();
        for (const auto &member : members)
            EXPECT_TRUE(member.get() == &guest || member->connectedPeers() == int(members.size()) - 1)
                << "only the picture goes, the call stays\n"
                << describe().toStdString();

        QElapsedTimer resumed;
        resumed.start();
        ASSERT_TRUE(guest.run("resume-camera")) << guest.errors().join('\n').toStdString();
        ASSERT_TRUE(processEventsUntil([&] { return everyoneShows(guest, true); }, 15s)) << describe().toStdString();
        std::printf("hung camera of panel %d: card after %lld ms, picture back after %lld ms\n", guest.slot(),
                    static_cast<long long>(cardAfterMs), static_cast<long long>(resumed.elapsed()));
    }
};

TEST_F(ParticipantE2eTest, TwoParticipantsSeeAndHearEachOther)
{
    enterRoom(2);
    expectFullMesh();
    quitAll();
}

TEST_F(ParticipantE2eTest, AFullMeshOfThreeInTheirPanelsWithTheCardOfAHungCamera)
{
    enterRoom(3);
    expectFullMesh();
    expectPanels();
    expectCardWhileCameraHangs(*members.back());
    quitAll();
}

}  // namespace
}  // namespace velmarine::e2e
