// Dial-up against python-dbusmock's NetworkManager on a private bus.

#include "net/dial_link.h"
#include "net/fleet_sender.h"
#include "net/ftp_download.h"
#include "net/ftp_upload.h"
#include "net/network_manager_dial_link.h"

#include "app/instance_channel.h"
#include "settings/net_keys.h"
#include "in_process_program.h"
#include "local_server.h"
#include "net_fixture.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QRect>
#include <QTimer>

#include <algorithm>
#include <optional>

#include <gtest/gtest.h>

using namespace kadrel;
using namespace kadrel::test;

namespace {

using ConnectionSettings = QMap<QString, QVariantMap>;
// Serves as the bus name the calls go to, as the interface whose property is read, and as the name
// the silent peer takes.
const QString nm = QStringLiteral("org.freedesktop.NetworkManager");
const QString nmPath = QStringLiteral("/org/freedesktop/NetworkManager");

// Starts a bus daemon of the test's own; its address.
QString startBus(QProcess &busDaemon)
{
    // The address comes on standard output, where it is read below. Without forking, the daemon
    // stays the child of this QProcess, so stop() can end it.
    busDaemon.start(QStringLiteral("dbus-daemon"),
                    {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    // An empty address means that the bus did not start. Callers have to check for it before they
    // connect.
    if (!busDaemon.waitForReadyRead(10000))
        return {};
    return QString::fromUtf8(busDaemon.readLine()).trimmed();
}

// Processes are ended in the order given, so callers name the bus daemon last and its clients go
// before it. Waiting for each one keeps a QProcess from being destroyed while its process still
// runs.
void stop(std::initializer_list<QProcess *> processes)
{
    for (QProcess *process : processes) {
        process->kill();
        process->waitForFinished(10000);
    }
}

// A bus of the test's own with the mocked NetworkManager on it.
class DialUpTest : public ::testing::Test, public NetFixture {
protected:
    // The order matters: the bus must exist before the mock can join it, and the mock must own
    // NetworkManager's name before the link is made and the first calls go out.
    void SetUp() override
    {
        address = startBus(busDaemon);
        ASSERT_FALSE(address.isEmpty());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The mock is told to use the system bus, and this variable turns that into the private
        // one. It is set for the mock process alone, so the test's own environment stays as it
        // was.
        env.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), address);
        mock.setProcessEnvironment(env);
        mock.setProcessChannelMode(QProcess::ForwardedChannels);
        mock.start(QStringLiteral("/usr/bin/python3"),
                   {QStringLiteral("-m"), QStringLiteral("dbusmock"), QStringLiteral("--system"),
                    QStringLiteral("--template"), QStringLiteral("networkmanager")});
        // The connection has a name of its own, apart from Qt's shared session and system buses,
        // so TearDown() can drop it without touching those.
        bus = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, QStringLiteral("dial-up-test")));
        ASSERT_TRUE(bus->isConnected());
        // The mock needs a moment to start. Calls made before its name is registered would come
        // back as errors.
        ASSERT_TRUE(waitFor([&] { return bus->interface()->isServiceRegistered(nm).value(); }));
        link = std::make_unique<NetworkManagerDialLink>(*bus);
        call(nmPath, QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("AddEthernetDevice"),
             {QStringLiteral("mock_Ethernet1"), QStringLiteral("eth0"), 30u});
        // Two of the profiles are of dial-up types. The wireless one is there to be left out of
        // the phonebook and refused by a dial.
        addConnection(QStringLiteral("Модем"), QStringLiteral("gsm"));
        addConnection(QStringLiteral("Офис"), QStringLiteral("802-11-wireless"));
        addConnection(QStringLiteral("DSL дом"), QStringLiteral("pppoe"));
    }

    // Undoes SetUp() backwards: the link uses the connection, so it goes first, then the
    // connection is dropped from Qt's list by its name, and the processes are ended last.
    void TearDown() override
    {
        link.reset();
        bus.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("dial-up-test"));
        stop({&mock, &busDaemon});
    }

    // Blocks until the reply comes. An error reply fails the test but is still returned, so a
    // caller goes on with empty arguments.
    QDBusMessage call(const QString &path, const QString &interface, const QString &method, const QVariantList &args)
    {
        QDBusMessage message = QDBusMessage::createMethodCall(nm, path, interface, method);
        message.setArguments(args);
        const QDBusMessage reply = bus->call(message);
        EXPECT_EQ(reply.type(), QDBusMessage::ReplyMessage) << reply.errorMessage().toStdString();
        return reply;
    }

    // Gives the profile just an id and a type: the name the phonebook shows and what decides
    // whether the entry can be dialled.
    void addConnection(const QString &id, const QString &type)
    {
        ConnectionSettings settings;
        settings[QStringLiteral("connection")] =
            QVariantMap{{QStringLiteral("id"), id}, {QStringLiteral("type"), type}};
        call(QStringLiteral("/org/freedesktop/NetworkManager/Settings"),
             QStringLiteral("org.freedesktop.NetworkManager.Settings"), QStringLiteral("SettingsAddConnection"),
             {QVariant::fromValue(settings)});
    }

    // Asks the mock and not the link, so the tests compare what the link did with what the service
    // really holds.
    QStringList activeConnections()
    {
        const QDBusMessage reply = call(nmPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                        QStringLiteral("Get"), {nm, QStringLiteral("ActiveConnections")});
        // The Get method of D-Bus wraps the property in a variant. That wrapping has to come off
        // before the list of object paths can be cast.
        const QVariant value = reply.arguments().value(0).value<QDBusVariant>().variant();
        QStringList paths;
        for (const QDBusObjectPath &path : qdbus_cast<QList<QDBusObjectPath>>(value))
            paths.append(path.path());
        return paths;
    }

    // The methods called on NetworkManager's manager object, in order.
    QStringList managerCalls()
    {
        const QDBusMessage reply =
            call(nmPath, QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("GetCalls"), {});
        const QDBusArgument calls = reply.arguments().value(0).value<QDBusArgument>();
        QStringList methods;
        calls.beginArray();
        // Each record is a structure of time, method name and arguments. The three are read in
        // exactly that order, since a D-Bus argument is a stream, even though just the name is
        // kept.
        while (!calls.atEnd()) {
            qulonglong at = 0;
            QString method;
            QVariantList args;
            calls.beginStructure();
            calls >> at >> method >> args;
            calls.endStructure();
            // Drops the calls that set up the mock or read and write its data, many of them made
            // by this fixture. What stays are the actions, such as ActivateConnection and
            // DeactivateConnection.
            if (!method.startsWith(QLatin1String("Add")) && method != QLatin1String("SettingsAddConnection")
                && !method.startsWith(QLatin1String("Get")) && !method.startsWith(QLatin1String("Set")))
                methods.append(method);
        }
        calls.endArray();
        return methods;
    }

    // Makes the mock send StateChanged from the active connection's own path, as if the service
    // had reported it. The "uu" declares two unsigned numbers, the state and the reason, and each
    // travels inside a variant because the mock takes a list of mixed values.
    void emitState(const QString &active, uint state, uint reason)
    {
        call(active, QStringLiteral("org.freedesktop.DBus.Mock"), QStringLiteral("EmitSignal"),
             {QStringLiteral("org.freedesktop.NetworkManager.Connection.Active"), QStringLiteral("StateChanged"),
              QStringLiteral("uu"),
              QVariantList{QVariant::fromValue(QDBusVariant(state)), QVariant::fromValue(QDBusVariant(reason))}});
    }

    // Turns the callback into a plain result by running the event loop until it comes. The text
    // "(no answer)" keeps a missing answer apart from an empty phonebook.
    QStringList entries()
    {
        std::optional<QStringList> got;
        link->listEntries([&](const QStringList &names) { got = names; });
        EXPECT_TRUE(waitFor([&] { return got.has_value(); }));
        return got.value_or(QStringList{"(no answer)"});
    }

    // False stands both for a refused dial and for no answer, but the second also fails the
    // expectation above it.
    bool dial(const QString &entry)
    {
        std::optional<bool> started;
        link->dial(entry, [&](bool ok) { started = ok; });
        EXPECT_TRUE(waitFor([&] { return started.has_value(); }));
        return started.value_or(false);
    }

    bool hangUp()
    {
        std::optional<bool> done;
        link->hangUp([&](bool ok) { done = ok; });
        EXPECT_TRUE(waitFor([&] { return done.has_value(); }));
        return done.value_or(false);
    }

    // The FTP server of the transfers on 127.0.0.1, holding one file.
    void startServer(const QString &file, const QByteArray &bytes)
    {
        // The file is in place before the server starts. A failed ASSERT leaves just this helper,
        // so callers wrap it in ASSERT_NO_FATAL_FAILURE to stop as well.
        serverRoot.write(file, bytes);
        ASSERT_TRUE(server.startFtp(serverRoot.path(), QStringLiteral("op"), QStringLiteral("pw")))
            << server.failure().toStdString();
    }

    ProgramFolder serverRoot;
    LocalServer server;
    QProcess busDaemon;
    QProcess mock;
    QString address;
    std::unique_ptr<QDBusConnection> bus;
    std::unique_ptr<NetworkManagerDialLink> link;
};

// A bus on which NetworkManager's name is taken by a peer that never answers.
class SilentNetworkManager {
public:
    // A constructor cannot use ASSERT, so failures are left in "named", which stays false when the
    // bus or the peer does not come up. The tests check it first and print the peer's output.
    SilentNetworkManager()
    {
        address = startBus(busDaemon);
        if (address.isEmpty())
            return;
        // Merges the error output into the one that is read, so a Python error shows up in the
        // failure message.
        peer.setProcessChannelMode(QProcess::MergedChannels);
        peer.start(QStringLiteral("/usr/bin/python3"), {qEnvironmentVariable("KADREL_SOURCE_DIR")
                                                            + QStringLiteral("/tests/net/fixtures/silent_bus_name.py"),
                                                        address, nm});
        // Waits for the peer to report that it has the name, or to die, so a broken script does
        // not cost the whole waiting time. The last condition then rejects a peer that printed the
        // word and ended.
        named = waitFor([&] {
                    peer.waitForReadyRead(100);
                    output += peer.readAll();
                    return output.contains("named") || peer.state() == QProcess::NotRunning;
                })
                && peer.state() == QProcess::Running;
    }
    // The peer is a client of the bus, so it is stopped before the daemon.
    ~SilentNetworkManager() { stop({&peer, &busDaemon}); }

    QProcess busDaemon;
    QProcess peer;
    QString address;
    QByteArray output;
    bool named = false;
};

// How long this thread's event loop stood still at most while done() did not hold.
qint64 longestStandstillMsUntil(const std::function<bool()> &done)
{
    // A timer due every 20 ms measures the gaps between its own turns. If something blocks the
    // thread for 700 ms, the next turn comes late and restart() returns about 700, which becomes
    // the longest gap.
    QElapsedTimer sinceTurn;
    sinceTurn.start();
    qint64 longest = 0;
    QTimer turns;
    QObject::connect(&turns, &QTimer::timeout, [&] { longest = std::max(longest, sinceTurn.restart()); });
    turns.start(20);
    EXPECT_TRUE(waitFor(done));
    // Adds the time since the last turn, so a standstill at the very end, which no later turn
    // could measure, counts too.
    return std::max(longest, sinceTurn.elapsed());
}

// The account matches the servers started by these tests: user and password "op" and "pw", and the
// remote folder "in", where they put their file.
void setReceiveAccount(Fields &fields, int port, const QString &entry)
{
    fields.setText(key::FtpReceiveHost, QStringLiteral("127.0.0.1"));
    fields.setText(key::FtpReceivePort, QString::number(port));
    fields.setText(key::FtpReceiveUser, QStringLiteral("op"));
    fields.setText(key::FtpReceivePassword, QStringLiteral("pw"));
    fields.setText(key::FtpReceiveRemoteFolder, QStringLiteral("in"));
    fields.setText(key::FtpReceiveLocalFolder, QStringLiteral("inbox"));
    fields.setText(key::DialReceiveEntry, entry);
}

} // namespace

TEST_F(DialUpTest, ThePhonebookIsTheDialUpProfilesAndDiallingActivatesOne)
{
    // "Офис" is missing because its type is wireless; the other two come in the order they were
    // added.
    EXPECT_EQ(entries(), (QStringList{"Модем", "DSL дом"}));
    EXPECT_EQ(entries(), (QStringList{"Модем", "DSL дом"})); // listing twice does not add names

    QStringList statuses;
    // The texts are collected in order of arrival, so the comparison below also checks their
    // sequence.
    link->onStatus = [&](const QString &text) { statuses.append(text); };
    EXPECT_TRUE(dial(QStringLiteral("Модем")));
    const QStringList active = activeConnections();
    // Stops the test here when there is no connection, because front() of an empty list is not
    // allowed.
    ASSERT_EQ(active.size(), 1);
    // The signals arrive through the event loop, so the test waits for the number of texts before
    // it looks at the state. State 1 gives "Connecting device", state 2 "Connected", and state 4
    // with reason 11 "The login failed".
    emitState(active.front(), 1, 1);
    emitState(active.front(), 2, 1);
    ASSERT_TRUE(waitFor([&] { return statuses.size() == 2; }));
    EXPECT_TRUE(link->isConnected()); // as last heard, without waiting for the service
    emitState(active.front(), 4, 11);
    ASSERT_TRUE(waitFor([&] { return statuses.size() == 3; }));
    EXPECT_EQ(statuses, (QStringList{"Connecting device", "Connected", "The login failed"}));

    EXPECT_TRUE(hangUp());
    EXPECT_TRUE(activeConnections().isEmpty());

    // An entry that is not a dial-up profile dials nothing.
    EXPECT_FALSE(dial(QStringLiteral("Офис")));
    EXPECT_TRUE(activeConnections().isEmpty());
}

TEST_F(DialUpTest, ADialUpDownloadDialsItsEntryAndHangsUpAfterwards)
{
    ASSERT_NO_FATAL_FAILURE(startServer(QStringLiteral("in/news.str"), "1News\r\n"));
    setReceiveAccount(fields, server.port(), QStringLiteral("DSL дом"));

    FtpDownload download(context, *link);
    bool done = false;
    // The result is checked inside the signal, while the run it refers to is still there.
    QObject::connect(&download, &FtpDownload::finished, [&](const ftp::DownloadRun &run) {
        EXPECT_EQ(run.fetched, QStringList{"news.str"});
        done = true;
    });
    download.download();
    // The end of the transfer and the message about the hang-up are separate events, so both are
    // waited for. Checking after the first alone could find the link still up.
    ASSERT_TRUE(waitFor([&] { return done && !notifier.messages.empty(); }));
    EXPECT_EQ(notifier.messages, std::vector<QString>{QStringLiteral("Отсоединились")});
    EXPECT_TRUE(activeConnections().isEmpty()); // hung up after the transfer
    // One call of each kind shows that the entry was dialled once and hung up once, with no
    // repeats in between.
    EXPECT_EQ(managerCalls(), (QStringList{"ActivateConnection", "DeactivateConnection"}));
}

// The upload and the screen status share the upload's link: an upload that
// ends while a send waits behind it leaves the link up for the send, and the
// last of them hangs it up.
TEST_F(DialUpTest, AnUploadEndingWhileAScreenStatusSendWaitsLeavesTheLinkUpForIt)
{
    ASSERT_NO_FATAL_FAILURE(startServer(QStringLiteral("up/readme.txt"), "x"));
    fields.setText(key::FtpSendHost, QStringLiteral("127.0.0.1"));
    fields.setText(key::FtpSendPort, QString::number(server.port()));
    fields.setText(key::FtpSendUser, QStringLiteral("op"));
    fields.setText(key::FtpSendPassword, QStringLiteral("pw"));
    fields.setText(key::FtpSendRemoteFolder, QStringLiteral("up"));
    fields.setText(key::DialSendEntry, QStringLiteral("Модем"));
    // The screen's name becomes a folder on the server: "hall" leads to
    // up/screens/hall/status.json, which is looked for at the end.
    fields.setText(key::ScreenName, QStringLiteral("hall"));
    fields.setOn(key::SendScreenStatus, true);

    FtpUpload upload(context, *link, ticker, [](const QString &, const QString &) {});
    // The sender gets the upload and not a link, which is how it comes to wait for it and share
    // its connection.
    FleetSender sender(
        context, upload, [] { return ScreenState{}; }, [] { return QRect(); });
    std::optional<qsizetype> linksAfterUpload;
    QObject::connect(&upload, &FtpUpload::finished, [&](const ftp::UploadRun &run) {
        EXPECT_TRUE(run.error.isEmpty()) << run.error.toStdString();
        // Counted inside the signal, at the moment the upload ends. After the send has finished
        // the link is down again, and a later count could not tell whether it stayed up in
        // between.
        linksAfterUpload = activeConnections().size();
    });
    std::optional<fleet::SendRun> sent;
    QObject::connect(&sender, &FleetSender::finished, [&](const fleet::SendRun &run) { sent = run; });

    upload.upload();
    sender.send(); // queued behind the upload, on the same link
    // Waits for the send, not the upload, because it is the last to use the link and the one after
    // which it must go down.
    ASSERT_TRUE(waitFor([&] { return sent.has_value(); }));
    // One connection means that the link outlived the upload. An empty value would mean that the
    // upload never reported its end.
    EXPECT_EQ(linksAfterUpload, 1) << "the upload hung up the link the send was about to use";
    EXPECT_TRUE(sent->error.isEmpty()) << sent->error.toStdString();
    EXPECT_TRUE(QFileInfo::exists(serverRoot.file(QStringLiteral("up/screens/hall/status.json"))));
    // Two transfers and a single activation: the send took over the link that was up and did not
    // dial again.
    EXPECT_EQ(managerCalls(), (QStringList{"ActivateConnection", "DeactivateConnection"}));
    EXPECT_TRUE(activeConnections().isEmpty());
}

// NetworkManager's name is owned but nothing answers: every call returns at
// once, the event loop keeps turning, and the answers come as "no" once the
// calls' time limit has passed; a dial-up download then tries anyway.
TEST(DialUpSilentService, ANetworkManagerThatNeverAnswersHoldsUpNothing)
{
    SilentNetworkManager service;
    ASSERT_TRUE(service.named) << service.output.toStdString();
    QDBusConnection bus = QDBusConnection::connectToBus(service.address, QStringLiteral("silent-test"));
    {
        // The inner block ends the link, and the download that uses it, before the connection they
        // work on is dropped by name.
        NetworkManagerDialLink link(bus);
        std::optional<QStringList> entries;
        std::optional<bool> dialled;
        QElapsedTimer calls;
        calls.start();
        link.listEntries([&](const QStringList &names) { entries = names; });
        link.dial(QStringLiteral("Модем"), [&](bool started) { dialled = started; });
        EXPECT_LT(calls.elapsed(), 1000); // the calls returned at once
        EXPECT_FALSE(link.isConnected());
        const qint64 standstill = longestStandstillMsUntil([&] { return entries && dialled; });
        EXPECT_LT(standstill, 1000);
        // Shows that the "no" came from the time limit. An answer much sooner would mean that the
        // service was refused at once, for example because nobody held its name. The 500 ms allow
        // for timers that fire a little early.
        EXPECT_GE(calls.elapsed(), NetworkManagerDialLink::callTimeoutMs - 500); // the answers waited for the limit
        // The "?" makes a missing answer differ from the empty list expected here.
        EXPECT_EQ(entries.value_or(QStringList{"?"}), QStringList());
        EXPECT_FALSE(dialled.value_or(true));

        NetFixture net;
        ProgramFolder serverRoot;
        serverRoot.write(QStringLiteral("in/news.str"), "1News\r\n");
        LocalServer server;
        ASSERT_TRUE(server.startFtp(serverRoot.path(), QStringLiteral("op"), QStringLiteral("pw")))
            << server.failure().toStdString();
        setReceiveAccount(net.fields, server.port(), QStringLiteral("Модем"));
        FtpDownload download(net.context, link);
        std::optional<ftp::DownloadRun> run;
        QObject::connect(&download, &FtpDownload::finished, [&](const ftp::DownloadRun &r) { run = r; });
        // The download dials again over the same silent service, so it waits out another refused
        // dial before it fetches. The event loop must keep turning throughout, and the file must
        // arrive although no link was reported.
        download.download();
        EXPECT_LT(longestStandstillMsUntil([&] { return run.has_value(); }), 1000);
        EXPECT_EQ(run.value_or(ftp::DownloadRun{}).fetched, QStringList{"news.str"});
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("silent-test"));
}

// The same in the whole program: the download button in dial-up mode (the
// default) while NetworkManager never answers; the program keeps answering
// kadrelctl meanwhile.
TEST(DialUpSilentService, TheProgramKeepsAnsweringWhileItsDialWaits)
{
    SilentNetworkManager service;
    ASSERT_TRUE(service.named) << service.output.toStdString();
    // Set before the program is created, because Qt opens the shared system bus at its first use
    // in a process and keeps that connection.
    qputenv("DBUS_SYSTEM_BUS_ADDRESS", service.address.toUtf8()); // the program's system bus

    InProcessProgram p(QStringLiteral("15.12.2026 06:00:00"));
    // The server's folder lies inside the program's own folder, beside the "inbox" the file is
    // fetched to.
    p.folder.write(QStringLiteral("server/in/plan.pln"), "plan");
    LocalServer server;
    ASSERT_TRUE(server.startFtp(p.folder.file("server"), QStringLiteral("op"), QStringLiteral("pw")))
        << server.failure().toStdString();
    p.startWith({{key::FtpReceiveHost, QStringLiteral("127.0.0.1")},
                 {key::FtpReceivePort, QString::number(server.port())},
                 {key::FtpReceiveUser, QStringLiteral("op")},
                 {key::FtpReceivePassword, QStringLiteral("pw")},
                 {key::FtpReceiveRemoteFolder, QStringLiteral("in")},
                 {key::FtpReceiveLocalFolder, QStringLiteral("inbox")},
                 {key::DialReceiveEntry, QStringLiteral("Модем")}});
    // The process number keeps the channel's name apart from that of another test run on the same
    // machine.
    const QString instance = QStringLiteral("dial-test-%1").arg(QCoreApplication::applicationPid());
    InstanceChannel channel(p.clock, instance);
    // The program is attached to the channel before it starts listening, so the first request
    // already finds someone to answer it.
    p.shell->serve(channel);
    ASSERT_EQ(channel.listen(), InstanceChannel::Listen::Started) << channel.refusal().toStdString();

    QElapsedTimer sinceClick;
    sinceClick.start();
    // Presses the button as a user would. The time limit below shows that the click itself returns
    // without waiting for the dial.
    click(p.shell->mainWindow().component(QString::fromLatin1(key::FtpDownloadButton.name())));
    EXPECT_LT(sinceClick.elapsed(), 1000);
    QProcessEnvironment env;
    env.insert(QStringLiteral("KADREL_INSTANCE"), instance);
    QElapsedTimer statusTime;
    statusTime.start();
    // The tool is a process of its own that reaches the program inside this one through the
    // channel, so it gets an answer only if the waiting dial does not block the program.
    const ToolRun status = runTool(QStringLiteral("kadrelctl"), {QStringLiteral("status")}, env);
    // Taken before the checks, so that the number covers the tool's run and nothing else.
    const qint64 statusMs = statusTime.elapsed();
    RecordProperty("statusMs", int(statusMs));
    EXPECT_EQ(status.code, 0) << status.err.toStdString();
    EXPECT_TRUE(status.out.contains(QLatin1String("ticker"))) << status.out.toStdString();
    // Answered while the dial still waited for NetworkManager.
    EXPECT_LT(sinceClick.elapsed(), NetworkManagerDialLink::callTimeoutMs) << "status took " << statusMs << " ms";
    // Still busy, so the status was answered during the wait and not after the transfer had ended.
    EXPECT_TRUE(p.shell->ftpDownload().busy());
    EXPECT_LT(longestStandstillMsUntil([&] { return !p.shell->ftpDownload().busy(); }), 1000);
    EXPECT_EQ(p.folder.read(QStringLiteral("inbox/plan.pln")), QByteArray("plan")); // tried anyway
    // Later tests in this process and the tools they start would otherwise inherit the address of
    // a bus that ends with this test.
    qunsetenv("DBUS_SYSTEM_BUS_ADDRESS");
}
