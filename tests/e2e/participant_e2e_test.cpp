// Copies of the app in separate processes (velmarine-participant), one room,
// the real velmarine-edge on 127.0.0.1, all inside one private network
// namespace: every participant sees every other's video frames and hears its
// microphone tone, shows every other in the panel that one sits in under its
// announced name and title, and shows a guest's card while its camera hangs.
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include "edge/edge_process.h"
#include "relaxed_edge_args.h"
#include "support/blocking_wait.h"

namespace velmarine::e2e {
namespace {

using namespace std::chrono_literals;
using edge::test::EdgeProcess;
using testing::processEventsUntil;

// A six-character code of the app's alphabet, new for every test.
QString newRoomCode()
{
    QString code;
    for (int i = 0; i < 6; ++i)
        code += QLatin1Char("ABCDEFGHJKLMNPQRSTUVWXYZ23456789"[QRandomGenerator::global()->bounded(32)]);
    return code;
}

// The edge's arguments with an ICE list that names only this namespace's
// loopback: no call looks for the public STUN servers of the app's default list.
QStringList edgeArgs(const QTemporaryDir &folder)
{
    const QString file = folder.filePath(QStringLiteral("ice.json"));
    QFile out(file);
    if (out.open(QIODevice::WriteOnly))
        out.write(R"({"iceServers": [{"urls": "stun:127.0.0.1:3478"}]})");
    return testing::kRelaxedEdgeArgs + QStringList{"--ice-config", file};
}

// One velmarine-participant child and the last lines it wrote.
class ParticipantProcess
{
public:
    ParticipantProcess(const QString &prefsDir, quint16 edgePort, const QString &room, bool host, int tone,
                       const QList<int> &listen)
        : m_tone(tone)
    {
        QStringList tones;
        for (int hz : listen)
            tones << QString::number(hz);
        m_process.setProgram(QStringLiteral(VELMARINE_PARTICIPANT_BIN));
        m_process.setArguments({"--prefs", prefsDir, "--edge", QStringLiteral("http://127.0.0.1:%1").arg(edgePort),
                                "--room", room, "--role", host ? "host" : "guest", "--name", name(), "--title", title(),
                                "--tone", QString::number(tone), "--listen", tones.join(','), "--report-ms", "300"});
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] { readLines(); });
        m_process.start();
    }

    ~ParticipantProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }

    bool started() const { return m_started; }
    int tone() const { return m_tone; }
    QString name() const { return QStringLiteral("Speaker %1").arg(m_tone); }
    QString title() const { return QStringLiteral("Tone %1").arg(m_tone); }
    int slot() const { return m_state.value("slot").toInt(-1); }
    QJsonObject panel(int index) const { return m_state.value("panels").toArray().at(index).toObject(); }
    const QJsonObject &state() const { return m_state; }
    QString peerId() const { return m_state.value("peerId").toString(); }
    const QStringList &errors() const { return m_errors; }
    // The own peer's entry for that peer id; empty when it has no link.
    QJsonObject peer(const QString &peerId) const
    {
        for (const QJsonValue &value : m_state.value("peers").toArray()) {
            if (value.toObject().value("peerId").toString() == peerId)
                return value.toObject();
        }
        return {};
    }

    void send(const QByteArray &line) { m_process.write(line + '\n'); }
    // Sends a command and waits for its "done"; false on an error line or no answer in time.
    bool run(const QByteArray &command)
    {
        const qsizetype doneBefore = m_done.size();
        const qsizetype errorsBefore = m_errors.size();
        send(command);
        return processEventsUntil([&] { return m_done.size() > doneBefore || m_errors.size() > errorsBefore; }, 10s) &&
               m_errors.size() == errorsBefore && m_done.last() == QString::fromUtf8(command.split(' ').first());
    }
    // Sends quit and waits for the exit code; -1 when it did not end in time.
    int quit()
    {
        send("quit");
        if (!processEventsUntil([this] { return m_process.state() == QProcess::NotRunning; }, 15s))
            return -1;
        return m_process.exitStatus() == QProcess::NormalExit ? m_process.exitCode() : -1;
    }
    bool saidBye() const { return m_bye; }

private:
    void readLines()
    {
        m_buffer += m_process.readAllStandardOutput();
        qsizetype newline;
        while ((newline = m_buffer.indexOf('\n')) >= 0) {
            const QJsonObject line = QJsonDocument::fromJson(m_buffer.left(newline)).object();
            m_buffer.remove(0, newline + 1);
            const QString type = line.value("type").toString();
            if (type == QLatin1String("started"))
                m_started = true;
            else if (type == QLatin1String("state"))
                m_state = line;
            else if (type == QLatin1String("done"))
                m_done << line.value("command").toString();
            else if (type == QLatin1String("bye"))
                m_bye = true;
            else if (type == QLatin1String("error"))
                m_errors << line.value("message").toString();
        }
    }

    int m_tone;
    QProcess m_process;
    QByteArray m_buffer;
    bool m_started = false;
    bool m_bye = false;
    QJsonObject m_state;
    QStringList m_errors;
    QStringList m_done;
};

class ParticipantE2eTest : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(edge.started()) << edge.standardError().toStdString(); }

    // The host first, then the guests; each has its own preference folder and tone.
    void enterRoom(int count)
    {
        QList<int> tones;
        for (int i = 0; i < count; ++i)
            tones << 500 + 200 * i;
        const QString room = newRoomCode();
        for (int i = 0; i < count; ++i) {
            const QString prefs = folder.filePath(QStringLiteral("participant%1").arg(i));
            QDir().mkpath(prefs);
            QList<int> others = tones;
            others.removeAt(i);
            // A guest comes once the host has every earlier one, so that each
            // finds the panels before it taken.
            ASSERT_TRUE(processEventsUntil([&] { return i < 2 || connectedPeers(*members.front()) == i - 1; }, 35s))
                << describe().toStdString();
            members.push_back(std::make_unique<ParticipantProcess>(prefs, edge.port(), room, i == 0, tones[i], others));
            ASSERT_TRUE(processEventsUntil([&] { return members.back()->started() || !members.back()->errors().isEmpty(); },
                                           20s));
            ASSERT_TRUE(members.back()->errors().isEmpty()) << members.back()->errors().join('\n').toStdString();
        }
    }

    // Every participant sees every other connected, with decoded frames rising
    // and the other's tone in its play-out.
    void expectFullMesh()
    {
        std::map<std::pair<int, int>, qint64> firstFrames;
        const auto meshed = [&] {
            for (std::size_t a = 0; a < members.size(); ++a) {
                for (std::size_t b = 0; b < members.size(); ++b) {
                    if (a == b)
                        continue;
                    const QJsonObject peer = members[a]->peer(members[b]->peerId());
                    const qint64 frames = peer.value("framesDecoded").toInteger(-1);
                    if (!peer.value("connected").toBool() || frames <= 0)
                        return false;
                    auto &first = firstFrames.try_emplace({int(a), int(b)}, frames).first->second;
                    const double level = members[a]->state().value("toneLevels").toObject()
                                             .value(QString::number(members[b]->tone())).toDouble();
                    if (frames < first + 10 || level < 0.02 || peer.value("audioTracks").toInt() < 1)
                        return false;
                }
            }
            return true;
        };
        EXPECT_TRUE(processEventsUntil(meshed, 35s)) << describe().toStdString();

        // Each shows its own live picture under its own card.
        for (const auto &member : members) {
            const int slot = member->state().value("slot").toInt();
            const QJsonObject own = member->state().value("panels").toArray().at(slot).toObject();
            EXPECT_TRUE(own.value("live").toBool()) << describe().toStdString();
            EXPECT_EQ(own.value("name").toString(), member->name());
            EXPECT_EQ(own.value("title").toString(), member->title());
        }
    }

    static int connectedPeers(const ParticipantProcess &member)
    {
        int count = 0;
        for (const QJsonValue &peer : member.state().value("peers").toArray())
            count += peer.toObject().value("connected").toBool() ? 1 : 0;
        return count;
    }

    // `viewer` shows `other` in the panel `other` says it sits in, under
    // `other`'s name and title, live or as its card.
    static bool shows(const ParticipantProcess &viewer, const ParticipantProcess &other, bool live)
    {
        const int slot = other.slot();
        if (slot < 0 || slot >= 4)
            return false;
        const QJsonObject panel = viewer.panel(slot);
        return panel.value("name").toString() == other.name() && panel.value("title").toString() == other.title() &&
               panel.value("live").toBool() == live;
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
            EXPECT_TRUE(member.get() == &guest || connectedPeers(*member) == int(members.size()) - 1)
                << "only the picture goes, the call stays\n" << describe().toStdString();

        QElapsedTimer resumed;
        resumed.start();
        ASSERT_TRUE(guest.run("resume-camera")) << guest.errors().join('\n').toStdString();
        ASSERT_TRUE(processEventsUntil([&] { return everyoneShows(guest, true); }, 15s)) << describe().toStdString();
        std::printf("hung camera of panel %d: card after %lld ms, picture back after %lld ms\n", guest.slot(),
                    static_cast<long long>(cardAfterMs), static_cast<long long>(resumed.elapsed()));
    }

    QString describe() const
    {
        QString text;
        for (const auto &member : members)
            text += QString::fromUtf8(QJsonDocument(member->state()).toJson(QJsonDocument::Compact)) + '\n';
        return text;
    }

    void quitAll()
    {
        for (const auto &member : members) {
            EXPECT_EQ(member->quit(), 0);
            EXPECT_TRUE(member->saidBye());
        }
    }

    QTemporaryDir folder;
    EdgeProcess edge{EdgeProcess::Options{edgeArgs(folder), {}}};
    std::vector<std::unique_ptr<ParticipantProcess>> members;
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
