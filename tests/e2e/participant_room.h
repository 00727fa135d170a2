#pragma once

#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "tests/e2e/participant_process.h"
#include "tests/edge/edge_process.h"

namespace velmarine::e2e {

// The real velmarine-edge on 127.0.0.1 and participants in one room, each
// in a folder of its own under the test's folder.
class ParticipantRoomTest : public ::testing::Test
{
protected:
    ParticipantRoomTest();
    void SetUp() override;

    // The host first, then the guests; each has its own tone.
    void enterRoom(int count);
    // Every participant sees every other connected, with decoded frames rising
    // and the other's tone in its play-out.
    void expectFullMesh();
    QString describe() const;
    void quitAll();

    QTemporaryDir folder;
    edge::test::EdgeProcess edge;
    std::vector<std::unique_ptr<ParticipantProcess>> members;
};

}  // namespace velmarine::e2e
