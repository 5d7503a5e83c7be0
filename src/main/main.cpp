// The entry: the start word, the single-instance rule, the windows, `Initial`
// and the message loop. Every way out saves the settings first.

#include "shell.h"

#include "app/command_line.h"
#include "app/instance_channel.h"
#include "settings/keys.h"
#include "app/window_notifier.h"
#include "common/program_folder.h"
#include "common/trusted_path.h"
#include "outputs/public_screen.h"
#include "outputs/web_outputs.h"
#include "platform/ppdev_parallel_port.h"
#include "platform/service_manager.h"
#include "platform/session_platform.h"
#include "platform/system_speaker.h"

#include <QApplication>
#include <QDBusConnection>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimer>
#include <QLoggingCategory>
#include <QSocketNotifier>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <optional>
#include <sys/socket.h>
#include <unistd.h>

using namespace kadrel;

namespace {

Q_LOGGING_CATEGORY(entryLog, "kadrel.entry")

int signalPipe[2] = {-1, -1};

void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] auto written = ::write(signalPipe[1], &byte, 1);
}

// SIGTERM, SIGINT and SIGHUP (the terminal or the session ends) end the
// program the way the exit button does.
void watchTerminationSignals(Shell &shell)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return;
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, &shell);
    QObject::connect(notifier, &QSocketNotifier::activated, &shell, [&shell] {
        char byte;
        [[maybe_unused]] auto got = ::read(signalPipe[0], &byte, 1);
        shell.exitProgram();
    });
    struct sigaction action {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGHUP, &action, nullptr);
}

// Run by root, the program takes its settings from its folder, and they name
// programs it starts; a folder another user can write would let that user
// decide what root runs. Empty when root may go on (or it is not root).
QString rootRefusal()
{
    if (::geteuid() != 0)
        return {};
    const QString executable = QCoreApplication::applicationFilePath();
    for (const QString &path : {executable, programFolderFor(QFileInfo(executable).absolutePath())})
        if (const QString why = untrustedBecause(path); !why.isEmpty())
            return QStringLiteral("kadrel7: run as root, the program does not start on a folder another user can "
                                  "write: %1. Start it as an operator (a member of its group), or give --allow-root.")
                .arg(why);
    return {};
}

// --help and --version are answered before anything needs a display.
std::optional<int> answerWithoutDisplay(StartWord word)
{
    if (word == StartWord::Help)
        std::fputs(startHelpText().toLocal8Bit().constData(), stdout);
    else if (word == StartWord::Version)
        std::printf("kadrel7 %s\n", KADREL_VERSION);
    else
        return std::nullopt;
    return 0;
}

// Chooses XWayland in a Wayland session; false when the session has none.
bool chooseSessionPlatform()
{
    const SessionEnvironment session = SessionEnvironment::current();
    switch (sessionPlatform(session)) {
    case SessionPlatform::AsChosen:
        return true;
    case SessionPlatform::XWayland:
        qputenv("QT_QPA_PLATFORM", "xcb");
        qCInfo(entryLog).noquote() << xwaylandChosenText(session);
        return true;
    case SessionPlatform::NoXWayland:
        std::fprintf(stderr, "%s\n", noXWaylandText().toLocal8Bit().constData());
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    const bool allowRoot = args.removeAll(QStringLiteral("--allow-root")) > 0;
    const StartWord word = parseStartWord(args);
    if (const std::optional<int> answered = answerWithoutDisplay(word))
        return *answered;

    bool running = false;
    {
        QCoreApplication probe(argc, argv);
        running = InstanceChannel::request(InstanceChannel::Verb::Ping, 1000).has_value();
        LogindPowerControl power;
        if (word == StartWord::Down)
            if (const QString failed = power.logOffForce(); !failed.isEmpty())
                qCWarning(entryLog).noquote() << failed;
        if (word == StartWord::Sleep)
            if (const QString failed = power.suspend(); !failed.isEmpty())
                qCWarning(entryLog).noquote() << failed;
        if (word == StartWord::Kill) {
            if (running)
                InstanceChannel::request(InstanceChannel::Verb::Close);
            return 0;
        }
        if (running) {
            InstanceChannel::request(InstanceChannel::Verb::Show);
            return 0;
        }
        if (const QString refusal = allowRoot ? QString() : rootRefusal(); !refusal.isEmpty()) {
            qCCritical(entryLog).noquote() << refusal;
            return 1;
        }
    }

    if (!chooseSessionPlatform())
        return 1;
    QApplication app(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    QApplication::setApplicationName(QStringLiteral("Kadrel"));
    QApplication::setQuitOnLastWindowClosed(false);

    WallClock clock;
    ServiceManager service(clock); // before any program is started: they are no service
    InstanceChannel channel(clock);
    switch (channel.listen()) {
    case InstanceChannel::Listen::Started:
        break;
    case InstanceChannel::Listen::AnotherCopy:
        // Another copy started at the same moment and won.
        InstanceChannel::request(InstanceChannel::Verb::Show);
        return 0;
    case InstanceChannel::Listen::Refused:
        // Without its channel a copy could start beside another one, and
        // kadrelctl could not reach it.
        qCCritical(entryLog).noquote() << "kadrel7: the single-instance channel cannot be opened:" << channel.refusal();
        return 1;
    }

    WindowNotifier notifier;
    LogindPowerControl power;
    PpdevParallelPort port;
    SystemSpeaker speaker;
    SecretBox box;
    // The web and Flash windows: the program alone links their engine.
    const WebOutputsBuilder webOutputs = [](Context &context, MainWindow &mainWindow, OutputTable &outputs) {
        return std::make_unique<WebOutputs>(context, mainWindow, outputs, WebOutputs::shippedPlayerFolder());
    };
    Shell shell(programFolderFor(QCoreApplication::applicationDirPath()), clock, notifier,
                Devices{power, port, speaker}, box, webOutputs);
    notifier.setParentWindow(&shell.mainWindow());
    port.setDevicePathSource([&shell] { return shell.fields().text(key::ParallelPortDevice); });
    shell.serve(channel);
    QObject::connect(&shell, &Shell::quitRequested, &app, &QCoreApplication::quit, Qt::QueuedConnection);
    // The desktop session ending saves like any other way out.
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &shell,
                     [&shell](QSessionManager &) { shell.exitProgram(); });
    watchTerminationSignals(shell);
    PublicScreen publicScreen(shell.context(), QDBusConnection::sessionBus());

    shell.initial();
    shell.mainWindow().show();
    QTimer::singleShot(0, &shell, [&sinceStart, &service] {
        qCInfo(entryLog).noquote() << "main window shown" << sinceStart.elapsed() << "ms after start";
        service.ready();
    });
    if (word == StartWord::Immediate && !shell.immediateStart()) {
        // The start string file cannot be read: the start-up ends here.
        notifier.message(QStringLiteral("Возможно в системе не установлен медиаплеер!?"));
        QTimer::singleShot(5000, &app, &QCoreApplication::quit);
    }
    const int exitCode = app.exec();
    service.stopping();
    return exitCode;
}
