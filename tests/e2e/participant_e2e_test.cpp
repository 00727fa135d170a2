// Copies of the app in separate processes (velmarine-participant), one room,
// the real velmarine-edge on 127.0.0.1, all inside one private network
// namespace: every participant sees every other's video frames and hears its
// microphone tone.
#include "participant_room.h"

namespace velmarine::e2e {
namespace {

using ParticipantE2eTest = ParticipantRoomTest;

TEST_F(ParticipantE2eTest, TwoParticipantsSeeAndHearEachOther)
{
    enterRoom(2);
    expectFullMesh();
    quitAll();
}

TEST_F(ParticipantE2eTest, AFullMeshOfThree)
{
    enterRoom(3);
    expectFullMesh();
    quitAll();
}

}  // namespace
}  // namespace velmarine::e2e
