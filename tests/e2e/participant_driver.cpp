/*
 * Puts one participant together from a linked messenger pair, synthetic devices, a model and a
 * session, then runs it as coroutines on one event loop. Command lines pass through a queue that
 * runCommands() empties one by one, while a timer started at the end of start() triggers state
 * reports. The two interleave at co_await points and share m_session, which quit() destroys, so a
 * report checks it again after waiting. m_quitting silences reports and the answer of the running
 * command once quit() has begun.
 */
#include "tests/e2e/participant_driver.h"

#include <QCoreApplication>
#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>

#include <QCoroTimer>

#include <cstdio>
#include <exception>
#include <stdexcept>
#include <vector>

#include "app/core/panel_pictures.h"
#include "app/core/studio_model.h"
#include "app/session/call/room_call.h"
#include "app/session/links/peer_link_set.h"
#include "app/session/links/rtc_link_connection.h"
#include "app/session/studio_session.h"
#include "platform/net/network_http_client.h"
#include "platform/rtc/media_stream.h"
#include "platform/rtc/media_stream_track.h"
#include "platform/rtc/peer_connection.h"
#include "platform/rtc/rtc_engine.h"
#include "platform/rtc/track_source.h"
#include "platform/util/detached_task.h"
#include "tests/e2e/playout_meter.h"

namespace velmarine::e2e {

namespace {

// Frames of the "inbound-rtp" video report; -1 when there is none yet.
qint64 framesDecodedIn(const std::vector<rtc::RtcStatsReport> &reports)
{
    for (const rtc::RtcStatsReport &report : reports) {
        if (report.type != QLatin1String("inbound-rtp"))
            continue;
        const channels::ChannelValue values(report.values);
        const std::int64_t *frames = values[QStringLiteral("framesDecoded")].get<std::int64_t>();
        if (values[QStringLiteral("kind")] == channels::ChannelValue("video") && frames)
            return *frames;
    }
    return -1;
}

int remoteAudioTracks(const session::LinkConnection &connection)
{
    const auto *engine = dynamic_cast<const session::RtcLinkConnection *>(&connection);
    const auto stream = engine ? engine->engineConnection()->remoteStream() : nullptr;
    return stream ? int(stream->getAudioTracks().size()) : 0;
}

// Rethrowing is the way to read the message of a stored exception. The pointer must not be null,
// which runCommands() checks before it calls this.
QString errorText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("unknown error");
    }
}

}  // namespace

ParticipantDriver::ParticipantDriver(Options options, QObject *parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_hostMessenger(std::make_unique<channels::BinaryMessenger>())
    , m_appMessenger(std::make_unique<channels::BinaryMessenger>())
    , m_playout(std::make_shared<PlayoutMeter>())
{
    channels::BinaryMessenger::link(m_hostMessenger.get(), m_appMessenger.get());

    rtc::EngineSettings settings;
    settings.syntheticDevices = true;
    settings.hardwareDevices = false;
    settings.audioOutput = false;
    settings.syntheticToneHz = m_options.toneHz;
    rtc::RtcEngine::shared().setSettings(settings);
    rtc::RtcEngine::shared().addPlayoutAudioRenderer(m_playout);

    const QString preferenceFile = QDir(m_options.preferenceDir).filePath(QStringLiteral("preferences.json"));
    m_model = std::make_unique<core::StudioModel>(preferenceFile);
    session::StudioSessionServices services;
    services.edge = std::make_shared<session::EdgeClient>(net::NetworkHttpClient::create(), m_options.edgeUrl);
    services.linkFactory = session::PeerLinkSet::factory();
    services.messenger = m_appMessenger.get();
    services.preferenceFilePath = preferenceFile;
    // The session gets a reference to the model and a raw messenger pointer. Both owners are
    // declared before m_session, so member destruction ends the session first.
    m_session = std::make_unique<session::StudioSession>(*m_model, std::move(services));

    addCommand(QStringLiteral("quit"), [this](QStringList) { return quit(); });
    addCommand(QStringLiteral("stall-camera"), [this](QStringList) { return stallCamera(true); });
    addCommand(QStringLiteral("resume-camera"), [this](QStringList) { return stallCamera(false); });

    m_reportTimer.setInterval(m_options.reportMs);
    connect(&m_reportTimer, &QTimer::timeout, this, [this] {
        // A tick is skipped while a report still waits for figures, so reports do not overlap: at
        // 500 ms, one that takes 700 ms drops the next tick, and its successor starts 1000 ms
        // after it did.
        if (!m_reporting && !m_quitting)
            util::startDetached(report(), QStringLiteral("participant report"));
    });
}

ParticipantDriver::~ParticipantDriver()
{
    rtc::RtcEngine::shared().removePlayoutAudioRenderer(m_playout);
}

void ParticipantDriver::writeLine(const QJsonObject &object)
{
    // Compact JSON escapes line breaks inside strings, so the added newline is the only one in the
    // line. The flush matters because stdout to a pipe is block-buffered and a reader would
    // otherwise wait.
    const QByteArray line = QJsonDocument(object).toJson(QJsonDocument::Compact) + '\n';
    std::fwrite(line.constData(), 1, std::size_t(line.size()), stdout);
    std::fflush(stdout);
}

QCoro::Task<> ParticipantDriver::start()
{
    // Preferences load first, so a name or title from the options is applied on top of the stored
    // one instead of being overwritten by it.
    co_await m_model->loadPreferences();
    if (!m_options.name.isEmpty() || !m_options.title.isEmpty()) {
        m_model->settings().updateProfile(m_options.name.isEmpty() ? std::nullopt : std::optional(m_options.name),
                                          m_options.title.isEmpty() ? std::nullopt : std::optional(m_options.title));
    }
    if (m_options.host) {
        m_model->setRoomCode(m_options.room);
        co_await m_session->openCamera();
    } else {
        co_await m_session->joinRoom(m_options.room);
    }
    writeLine(QJsonObject{
        {"type", "started"}, {"pid", qint64(QCoreApplication::applicationPid())}, {"tone", m_options.toneHz}});
    m_reportTimer.start();
}

void ParticipantDriver::addCommand(const QString &name, Command command)
{
    m_commands[name] = std::move(command);
}

void ParticipantDriver::enqueue(const QString &line)
{
    // The line needs at least one word, since runCommands() takes the first without a check. A
    // line that arrives during a command just waits in m_pending for the running loop.
    m_pending.push_back(line);
    if (!m_runningCommands)
        util::startDetached(runCommands(), QStringLiteral("participant commands"));
}

QCoro::Task<> ParticipantDriver::runCommands()
{
    m_runningCommands = true;
    while (!m_pending.empty()) {
        const QString line = m_pending.front();
        m_pending.pop_front();
        QStringList words = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        const QString name = words.takeFirst();
        const auto found = m_commands.find(name);
        if (found == m_commands.end()) {
            writeLine(QJsonObject{{"type", "error"}, {"command", name}, {"message", "unknown command"}});
            continue;
        }
        // The handler is copied: a command may replace commands while it runs.
        const Command command = found->second;
        // The failure is kept until after the m_quitting check, so that one check covers both
        // answers: a finished quit gets neither "done" nor "error".
        std::exception_ptr failure;
        try {
            co_await command(words);
        } catch (...) {
            failure = std::current_exception();
        }
        if (m_quitting)
            break;  // "bye" was the last line
        if (failure)
            writeLine(QJsonObject{{"type", "error"}, {"command", name}, {"message", errorText(failure)}});
        else
            writeLine(QJsonObject{{"type", "done"}, {"command", name}});
    }
    m_runningCommands = false;
}

QCoro::Task<QJsonObject> ParticipantDriver::peerReport(QString peerId)
{
    // These defaults are what a reader sees when the call, the link or the figures are missing. If
    // getStats() throws, the track count is already filled in and framesDecoded stays -1.
    QJsonObject peer{{"peerId", peerId}, {"framesDecoded", -1}, {"audioTracks", 0}};
    const std::shared_ptr<session::RoomCall> call = m_session ? m_session->call() : nullptr;
    if (!call)
        co_return peer;
    // A reference cast throws std::bad_cast on a mismatch instead of giving null, so this relies
    // on the constructor's choice of PeerLinkSet::factory().
    const auto link = dynamic_cast<session::PeerLinkSet &>(call->peerLinks()).link(peerId);
    if (!link)
        co_return peer;
    // This copy of the pointer keeps the connection alive across the co_await, even if the link is
    // dropped meanwhile.
    const std::shared_ptr<session::LinkConnection> connection = link->peerConnection;
    peer.insert("audioTracks", remoteAudioTracks(*connection));
    try {
        const std::vector<rtc::RtcStatsReport> reports = co_await connection->getStats();
        peer.insert("framesDecoded", framesDecodedIn(reports));
    } catch (const std::exception &) {
        // A connection closed meanwhile has no figures.
    }
    co_return peer;
}

QCoro::Task<> ParticipantDriver::report()
{
    m_reporting = true;
    QJsonObject state{{"type", "state"},
                      {"peerId", QString()},
                      {"slot", m_session->ownSlot()},
                      {"inCall", m_session->inCall()},
                      {"offline", m_session->offline()}};
    const std::optional<QString> status = m_session->statusText();
    state.insert("statusText", status ? QJsonValue(*status) : QJsonValue());

    QJsonArray peers;
    if (const std::shared_ptr<session::RoomCall> call = m_session->call()) {
        state.insert("peerId", call->ownPeerId());
        for (const session::PeerLinkState &link : call->links()) {
            QJsonObject peer = co_await peerReport(link.peerId);
            peer.insert("slot", link.slot);
            peer.insert("connected", link.connected);
            peer.insert("hasVideo", link.hasVideo);
            peer.insert("connectionState", rtc::toString(link.connectionState));
            peers.append(peer);
        }
    }
    state.insert("peers", peers);
    if (!m_session) {
        // quit ended the session while the figures were asked for.
        m_reporting = false;
        co_return;
    }

    // No co_await follows, so the session tested above stays valid until the line is written. A
    // wait added below would need that test again.
    QJsonArray panels;
    const core::PanelPictures *pictures = m_session->panelPictures();
    const auto &cards = m_model->stage().speakers();
    // A panel beyond the last speaker card has no name or title: with two cards, panels 2 and 3
    // carry just index and live.
    for (int index = 0; index < 4; ++index) {
        QJsonObject panel{{"index", index},
                          {"live", pictures->slotHasVideo(index) && pictures->videoViewForSlot(index)}};
        if (index < cards.size()) {
            panel.insert("name", cards[index].name());
            panel.insert("title", cards[index].title());
        }
        panels.append(panel);
    }
    state.insert("panels", panels);

    QJsonObject tones;
    for (const double hz : m_options.listenHz)
        tones.insert(QString::number(hz), m_playout->toneLevel(hz));
    state.insert("toneLevels", tones);
    // quit() may still be waiting for endCall() with the session present, so the check above does
    // not catch it and this one does.
    if (!m_quitting)
        writeLine(state);
    m_reporting = false;
}

QCoro::Task<> ParticipantDriver::stallCamera(bool stalled)
{
    const std::shared_ptr<rtc::MediaStream> &stream = m_session->localStream();
    const std::vector<std::shared_ptr<rtc::MediaStreamTrack>> tracks = stream
        ? stream->getVideoTracks()
        : std::vector<std::shared_ptr<rtc::MediaStreamTrack>>{};
    // Thrown inside a coroutine, this is stored in the task and comes out at the co_await in
    // runCommands(), which writes it as the error line.
    if (tracks.empty())
        throw std::runtime_error("no local camera");
    for (const auto &track : tracks)
        track->source()->setStalled(stalled);
    co_return;
}

QCoro::Task<> ParticipantDriver::quit()
{
    // A second quit is normal, as the end of stdin queues one too; it returns at once.
    if (m_quitting)
        co_return;
    m_quitting = true;
    m_reportTimer.stop();
    co_await m_session->endCall();
    m_session.reset();
    // The session's last teardown runs detached: let it finish before the process ends.
    co_await QCoro::sleepFor(std::chrono::milliseconds(300));
    writeLine(QJsonObject{{"type", "bye"}});
    emit finished();
}

}  // namespace velmarine::e2e
