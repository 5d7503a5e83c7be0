// Slide-show start on a real X server: the time from asking our office for a
// show to its first slide on screen, with a new office profile (cold) and
// with the office already running (warm), beside `soffice --impress` opening
// the same file as an operator would; and the longest gap between 16 ms
// ticks of the UI thread meanwhile (office work must stay off it). Prints
// figures; asserts nothing.
//
//   xvfb-run -a -s "-screen 0 1920x1080x24" slide_show_bench [--soffice PATH]

#include "outputs/impress_show.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QProcess>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <functional>

#include <unistd.h>

using namespace kadrel;

namespace {

const QRect showRectangle(200, 150, 400, 300);

bool centreIsRed()
{
    const QPoint centre = showRectangle.center();
    return QGuiApplication::primaryScreen()->grabWindow(0, centre.x(), centre.y(), 1, 1).toImage().pixelColor(0, 0)
           == QColor(255, 0, 0);
}

// Runs the event loop until done() holds or a minute passes; -1 then.
qint64 msUntil(const std::function<bool()> &done)
{
    QElapsedTimer elapsed;
    elapsed.start();
    const QDeadlineTimer deadline(60000);
    while (!done()) {
        if (deadline.hasExpired())
            return -1;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return elapsed.elapsed();
}

// The longest gap between ticks of a 16 ms timer on the UI thread while it lives.
class TickGap {
public:
    TickGap()
    {
        m_since.start();
        QObject::connect(&m_timer, &QTimer::timeout,
                         [this] { m_longestMs = std::max(m_longestMs, m_since.restart()); });
        m_timer.start(16);
    }
    qint64 longestMs() const { return m_longestMs; }

private:
    QTimer m_timer;
    QElapsedTimer m_since;
    qint64 m_longestMs = 0;
};

void writeShow(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    file.write(R"(<?xml version="1.0" encoding="UTF-8"?>
<office:document xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" xmlns:style="urn:oasis:names:tc:opendocument:xmlns:style:1.0" xmlns:draw="urn:oasis:names:tc:opendocument:xmlns:drawing:1.0" xmlns:presentation="urn:oasis:names:tc:opendocument:xmlns:presentation:1.0" office:version="1.3" office:mimetype="application/vnd.oasis.opendocument.presentation">
<office:automatic-styles><style:style style:name="dp1" style:family="drawing-page"><style:drawing-page-properties presentation:transition-type="automatic" presentation:duration="PT00H00M30S" draw:fill="solid" draw:fill-color="#ff0000" presentation:background-visible="true"/></style:style></office:automatic-styles>
<office:body><office:presentation><draw:page draw:name="one" draw:style-name="dp1"/></office:presentation></office:body></office:document>
)");
}

// From the load request to the first slide on screen; the show is then moved away.
void showOnce(ImpressShow &engine, const QString &file, const char *label)
{
    TickGap gap;
    bool failed = false;
    const auto fail = [&failed](const std::optional<ShowFailure> &failure) {
        if (failure) {
            std::printf("  failed: %s\n", qPrintable(failure->text));
            failed = true;
        }
    };
    engine.load(file, [&](const std::vector<double> &, const std::optional<ShowFailure> &failure) {
        fail(failure);
        if (!failure)
            engine.run(ShowPlacement{.rectangle = showRectangle, .fullScreen = false, .display = 0}, fail);
    });
    const qint64 ms = msUntil([&] { return failed || centreIsRed(); });
    std::printf("%-34s %6lld ms to the first slide; longest UI-thread gap %lld ms\n", label,
                static_cast<long long>(failed ? -1 : ms), static_cast<long long>(gap.longestMs()));
    engine.hold([](const std::optional<ShowFailure> &) {});
    msUntil([] { return !centreIsRed(); });
}

// `soffice --impress FILE` with a profile of its own, until its window is mapped.
void operatorOpens(const QString &soffice, const QString &profile, const QString &file, const char *label)
{
    QProcess office;
    // Its own session: soffice.bin outlives the soffice script it was started by.
    office.setChildProcessModifier([] { ::setsid(); });
    QElapsedTimer elapsed;
    elapsed.start();
    office.start(soffice, {QStringLiteral("-env:UserInstallation=file://") + profile, QStringLiteral("--norestore"),
                           QStringLiteral("--impress"), file});
    const qint64 ms = msUntil([] {
        QProcess search;
        search.start(QStringLiteral("xdotool"), {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                                 QStringLiteral("--name"), QStringLiteral("bench-show")});
        search.waitForFinished(5000);
        return search.exitCode() == 0;
    });
    std::printf("%-34s %6lld ms to its window\n", label, static_cast<long long>(ms));
    ::kill(static_cast<pid_t>(-office.processId()), SIGTERM);
    if (!office.waitForFinished(10000))
        ::kill(static_cast<pid_t>(-office.processId()), SIGKILL);
    office.waitForFinished(5000);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const qsizetype sofficeAt = args.indexOf(QStringLiteral("--soffice"));
    QTemporaryDir folder;
    const QString file = folder.filePath(QStringLiteral("bench-show.fodp"));
    writeShow(file);

    ImpressShow::Setup setup = ImpressShow::defaultSetup();
    if (sofficeAt >= 0 && sofficeAt + 1 < args.size())
        setup.office = args.at(sofficeAt + 1);
    setup.profileFolder = folder.filePath(QStringLiteral("profile"));
    {
        ImpressShow engine(setup);
        showOnce(engine, file, "our office, new profile (cold)");
        showOnce(engine, file, "our office, running (warm)");
        engine.close([](const std::optional<ShowFailure> &) {});
        msUntil([&engine] { return !engine.isOpen(); });
        showOnce(engine, file, "our office, started, profile kept");
    }
    const QString operatorProfile = folder.filePath(QStringLiteral("operator"));
    operatorOpens(setup.office, operatorProfile, file, "soffice --impress, new profile");
    operatorOpens(setup.office, operatorProfile, file, "soffice --impress, profile kept");
    return 0;
}
