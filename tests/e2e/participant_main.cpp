// velmarine-participant: one participant of a room for end-to-end tests. It
// runs the app's real studio session (studio model, local camera and
// microphone, room call, peer links) with a synthetic camera and microphone,
// its own preference folder and the edge service it is given; it takes
// commands on stdin and reports what it sees as JSON lines on stdout. Its media
// goes peer to peer: run it inside a private network namespace
// (scripts/netns-run), with the edge service on 127.0.0.1 in the same one.
// It shows the studio page on the offscreen screen and serves the host's real
// recorder, so it records as the program does: temporary files go under
// $TMPDIR, saved ones into the desktop's videos folder ($HOME/Videos/Velmarine
// unless $XDG_CONFIG_HOME/user-dirs.dirs names another); give it folders of
// its own there.
//
// Usage:
//   velmarine-participant --prefs DIR --edge URL --room CODE --role host|guest
//                         [--name NAME] [--title TITLE] [--tone HZ]
//                         [--listen HZ,HZ,...] [--report-ms MS]
//   --prefs    folder of this participant's preference file (made if missing)
//   --edge     base URL of the edge service, e.g. http://127.0.0.1:8787
//   --room     the room code
//   --role     host: takes the room code into the studio model and opens the
//              camera, which starts the call from panel 0;
//              guest: joins the room by its code, as the Join button does
//   --name, --title  this participant's name and title (its own speaker card)
//   --tone     pitch of the synthetic microphone in Hz (default 440)
//   --listen   tones whose level in the played-out remote audio each state
//              line gives (default none)
//   --report-ms  time between state lines (default 500)
//
// Commands, one a line on stdin; they run one at a time, in order, and each
// answers with a "done" or "error" line:
//   quit       ends the call and the local media, writes "bye" (its only
//              answer) and exits with 0; the end of stdin counts as quit
//   record S   presses the record button, waits S seconds (at least 1),
//              presses it again and waits until the file is saved in the
//              videos folder; writes a "recorded" line before "done"
//   stall-camera   holds every frame of the local camera back at its source,
//              as a camera that hangs does: the others' pictures of this
//              participant stop while its call and tracks stay up
//   resume-camera  lets the local camera's frames flow again
// Other commands are added with ParticipantDriver::addCommand (the words
// after the name are its arguments).
//
// Output, one JSON object a line on stdout:
//   {"type":"started","pid":N,"tone":HZ}       the session is up and in the room
//   {"type":"state",                            every --report-ms from then on
//    "peerId": this call's own id ("" outside a call), "slot": own panel,
//    "inCall": bool, "offline": bool, "statusText": text or null,
//    "peers": [{"peerId", "slot": panel it announced, "connected", "hasVideo",
//               "connectionState": "new"|"connecting"|"connected"|...,
//               "framesDecoded": remote video frames decoded (-1 before any video),
//               "audioTracks": remote audio tracks received}],
//    "panels": [{"index": 0..3, "name", "title": its speaker card,
//                "live": the panel shows a live picture}],
//    "toneLevels": {"HZ": amplitude of that tone in the played-out remote audio, full scale 1}}
//   {"type":"recorded","path":FILE,"line":TEXT} the recording saved at FILE (in
//                                               the videos folder) and the line under the stage
//   {"type":"done","command":NAME}              a command finished (not quit)
//   {"type":"error","command":NAME,"message":TEXT}  a command failed or is unknown
//   {"type":"error","message":TEXT}             the start failed (the process then exits 1)
//   {"type":"bye"}                              quit is done; the last line
#include <QApplication>
#include <QCommandLineParser>
#include <QJsonObject>

#include <QCoroTask>

#include <unistd.h>

#include "platform/util/detached_task.h"
#include "tests/e2e/command_input.h"
#include "tests/e2e/participant_driver.h"
#include "tests/e2e/stage_recording.h"

using namespace velmarine;

namespace {

QCoro::Task<> startDriver(e2e::ParticipantDriver *driver)
{
    try {
        co_await driver->start();
    } catch (const std::exception &error) {
        e2e::ParticipantDriver::writeLine(QJsonObject{{"type", "error"}, {"message", QString::fromUtf8(error.what())}});
        QCoreApplication::exit(1);
    }
}

}  // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption prefs("prefs", "Preference folder.", "dir");
    const QCommandLineOption edge("edge", "Edge service base URL.", "url");
    const QCommandLineOption room("room", "Room code.", "code");
    const QCommandLineOption role("role", "host or guest.", "role", "host");
    const QCommandLineOption name("name", "Own name.", "name");
    const QCommandLineOption title("title", "Own title.", "title");
    const QCommandLineOption tone("tone", "Microphone tone in Hz.", "hz", "440");
    const QCommandLineOption listen("listen", "Tones to measure, comma-separated.", "hz,...");
    const QCommandLineOption reportMs("report-ms", "Time between state lines.", "ms", "500");
    parser.addOptions({prefs, edge, room, role, name, title, tone, listen, reportMs});
    parser.process(app);

    e2e::ParticipantDriver::Options options;
    options.preferenceDir = parser.value(prefs);
    options.edgeUrl = QUrl(parser.value(edge));
    options.room = parser.value(room);
    options.host = parser.value(role) != QLatin1String("guest");
    options.name = parser.value(name);
    options.title = parser.value(title);
    options.toneHz = parser.value(tone).toDouble();
    for (const QString &hz : parser.value(listen).split(QLatin1Char(','), Qt::SkipEmptyParts))
        options.listenHz.append(hz.toDouble());
    options.reportMs = qMax(50, parser.value(reportMs).toInt());
    if (options.preferenceDir.isEmpty() || !options.edgeUrl.isValid() || options.room.isEmpty()
        || (parser.value(role) != QLatin1String("host") && parser.value(role) != QLatin1String("guest"))
        || options.toneHz <= 0) {
        e2e::ParticipantDriver::writeLine(QJsonObject{
            {"type", "error"}, {"message", "needs --prefs, --edge, --room, --role host|guest and a tone above 0"}});
        return 2;
    }

    e2e::ParticipantDriver driver(std::move(options));
    const e2e::StageRecording recording(driver);
    e2e::CommandInput input(STDIN_FILENO);
    QObject::connect(&input, &e2e::CommandInput::lineReceived, &driver, &e2e::ParticipantDriver::enqueue);
    QObject::connect(&input, &e2e::CommandInput::ended, &driver, [&driver] { driver.enqueue(QStringLiteral("quit")); });
    QObject::connect(&driver, &e2e::ParticipantDriver::finished, &app, [] { QCoreApplication::exit(0); });
    util::startDetached(startDriver(&driver), QStringLiteral("participant start"));
    return app.exec();
}
