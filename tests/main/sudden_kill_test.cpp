// The real program killed (SIGKILL) at random moments while it writes its
// files: at start, while settings requests keep saving kadrel.cfg, while a
// dense plan keeps writing the state file and the protocol journal, and on its
// way out. After every kill each file is a whole old or new version, no
// acknowledged setting is lost, and the next start comes up with the string
// running. The same for FTP downloads, killed in the middle of a transfer.

#include "app/instance_channel.h"
#include "settings/keys.h"
#include "settings/net_keys.h"
#include "app/settings_file.h"
#include "common/text_file.h"
#include "dispatcher/dispatcher_texts.h"
#include "local_server.h"
#include "net/ftp_client.h"
#include "net/ftp_transfers.h"
#include "program_copy.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <random>
#include <thread>
#include <sys/wait.h>
#include <unistd.h>

using namespace kadrel;

namespace {

// Kills of the program; with a start of about a second each, the test runs
// about four minutes under the sanitizers.
constexpr int programKills = 150;
// Each round moves 8 MiB over the loopback and waits at most 300 ms before the kill, so rounds are
// short and a hundred of them catch both unfinished and finished transfers.
constexpr int downloadKills = 100;
// Both tests start a generator of their own from this seed, so the drawn moments and delays repeat
// from run to run. Where a kill lands inside the program still depends on the machine's timing.
constexpr unsigned seed = 20261215;

// The setting the requests keep changing: harmless while RSS is off.
const QString changedKey = key::RssAddress;

// The two-digit year and the space between date and time are the form of both moments in a plan
// line, for example "15.12.26 06:00:00".
QString planTime(const QDateTime &moment)
{
    return moment.toString(QStringLiteral("dd.MM.yy hh:mm:ss"));
}

// An empty file passes here, so a caller that needs contents has to check that itself. A cut in
// the middle of a line fails, but a cut exactly after a line end does not, which is why the cfg
// files are also compared by their number of lines.
bool endsWithLineEnd(const QByteArray &bytes)
{
    return bytes.isEmpty() || bytes.endsWith("\r\n");
}

class SuddenKill : public testing::Test {
protected:
    void SetUp() override
    {
        copy.folder().write("block.str", textfile::joinCrLf(test::lines(
                                             {"^1", "~0", "1Первое объявление", "^2", "~0", "2Второе объявление"})));
        QDir().mkpath(protocolFolder());
        // A plan with a string start every second for longer than the test runs.
        const QDateTime first = QDateTime::currentDateTime().addSecs(5);
        // Line i lasts from first + i to first + i + 1 seconds, so one line ends at the moment the
        // next begins. The 3600 lines cover an hour, well beyond the few minutes the kills take.
        QStringList plan;
        for (int i = 0; i < 3600; ++i)
            plan.append(planTime(first.addSecs(i)) + QStringLiteral("|s1|00|") + planTime(first.addSecs(i + 1)));
        // The state file must later hold exactly one of these lines, so a set spares a search
        // through 3600 strings after every kill.
        planLines = QSet<QString>(plan.begin(), plan.end());
        copy.folder().write("plan.pln", textfile::joinCrLf(plan));

        // A first run writes every file whole on its way out; these are the references.
        QProcess *firstRun = copy.start({}, test::ProgramCopy::Log::Captured);
        // The program has to answer before it is asked to end, and has to be gone before its files
        // are read or edited. Otherwise the references below could be taken from files still being
        // written.
        ASSERT_TRUE(copy.answers(30000));
        copy.start({"kill"});
        ASSERT_TRUE(firstRun->waitForFinished(30000));
        // These are set while no program runs, directly in the file, so no running copy can write
        // its own values over them. "value-0" is the value the kill test starts counting from.
        const std::pair<const char *, QString> settings[] = {
            {key::StringFileSlots[0], copy.folder().file("block.str")},
            {key::StartStringFile, copy.folder().file("block.str")},
            {key::TickerStepPx, QStringLiteral("60")},
            {key::ProtocolWriting, QStringLiteral("True")},
            {key::ProtocolFolder, protocolFolder()},
            {key::PlanFilePath, copy.folder().file("plan.pln")},
            {key::LoadPlanFile, QStringLiteral("True")},
            {key::DispatcherOn, QStringLiteral("True")},
            {key::RssAddress, QStringLiteral("value-0")},
        };
        for (const auto &[name, value] : settings) {
            const test::ToolRun set = test::runTool(
                "kadrelctl", {"settings", "set", name, value, "--file", copy.folder().file("kadrel.cfg")});
            ASSERT_EQ(set.code, 0) << name << ": " << set.err.toStdString();
        }
        // The counts are taken after the settings were changed, so they describe the file the
        // first kill round starts with. Later requests change the value of one line, and the
        // number of lines must stay the same.
        settingsLines = SettingsFile::decodeLines(copy.folder().read("kadrel.cfg")).size();
        languageLines = textfile::splitLines(textfile::fromCp1251(copy.folder().read("kadrel_lang.cfg"))).size();
        panelPhrases = copy.folder().read("panel.txt");
        panelLanguage = copy.folder().read("panel_lang.cfg");
        // Guards the references themselves: had the first run left short or empty files, equally
        // short files after a kill would pass as whole.
        ASSERT_GT(settingsLines, 100);
        ASSERT_GT(languageLines, 100);
    }

    QString protocolFolder() const { return copy.folder().file("protocol"); }
    // The copy's own instance name, so that requests reach this program and not another one
    // running on the machine.
    QString instance() const { return copy.instanceEnvironment().value("KADREL_INSTANCE"); }

    std::optional<QString> request(const QString &line, int timeoutMs = 2000) const
    {
        return InstanceChannel::request(line, timeoutMs, instance());
    }

    // No answer, an answer that is not JSON and a missing field all come out as false, because Qt
    // gives empty objects and a false default for them. It can therefore be polled while the
    // program is still starting.
    bool stringRuns() const
    {
        const std::optional<QString> status = request(QStringLiteral("status"), 500);
        return status
               && QJsonDocument::fromJson(status->toUtf8())
                      .object()
                      .value("ticker")
                      .toObject()
                      .value("running")
                      .toBool();
    }

    // The deadline is looked at between requests, so the last one may run past the 30 seconds by
    // its own timeout of 500 ms.
    bool comesUpWithTheString() const
    {
        const QDeadlineTimer deadline(30000);
        while (!deadline.hasExpired()) {
            if (stringRuns())
                return true;
            QThread::msleep(50);
        }
        return false;
    }

    // Reads the value from the file and not from the program, which is dead when this is called. A
    // missing key gives a null string, which is not among the allowed values, so damagedFiles()
    // reports it.
    QString savedValue() const
    {
        for (const QString &line : SettingsFile::decodeLines(copy.folder().read("kadrel.cfg"))) {
            SettingsLine setting;
            if (SettingsFile::splitLine(line, setting) && setting.key == changedKey)
                return setting.rawValue;
        }
        return {};
    }

    // Every file the program writes is one whole version. Returns what is wrong.
    QStringList damagedFiles(const QStringList &settingValues) const
    {
        // settingValues lists what the changed setting may hold after this kill. The value is
        // looked at once the file has proved whole, so a cut file is reported as cut and not as a
        // wrong value.
        QStringList damaged;
        const QByteArray settings = copy.folder().read("kadrel.cfg");
        if (!endsWithLineEnd(settings) || SettingsFile::decodeLines(settings).size() != settingsLines)
            damaged << QStringLiteral("kadrel.cfg is not whole");
        else if (!settingValues.contains(savedValue()))
            damaged << QStringLiteral("kadrel.cfg holds %1, not one of %2").arg(savedValue(), settingValues.join(u' '));
        const QByteArray language = copy.folder().read("kadrel_lang.cfg");
        if (!endsWithLineEnd(language) || textfile::splitLines(textfile::fromCp1251(language)).size() != languageLines)
            damaged << QStringLiteral("kadrel_lang.cfg is not whole");
        // Nothing in the test changes the panel files, so they are compared byte for byte with the
        // first run and not by their number of lines.
        if (copy.folder().read("panel.txt") != panelPhrases)
            damaged << QStringLiteral("panel.txt changed");
        if (copy.folder().read("panel_lang.cfg") != panelLanguage)
            damaged << QStringLiteral("panel_lang.cfg changed");
        // A kill may come before the first plan line has started, so a missing state file is no
        // damage. One that exists must hold a single complete line of the plan: half a line or two
        // lines fail.
        if (QFileInfo::exists(copy.folder().file(text::StateFileName))) {
            const QByteArray state = copy.folder().read(text::StateFileName);
            const QStringList lines = textfile::splitLines(textfile::fromCp1251(state));
            if (!state.endsWith("\r\n") || lines.size() != 1 || !planLines.contains(lines.first()))
                damaged << QStringLiteral("the state file holds \"%1\"").arg(QString::fromLatin1(state));
        }
        const QDir protocol(protocolFolder());
        // The files' names are not known here, so the whole folder is checked. A .csv file must
        // already have contents, while other files may still be empty.
        for (const QString &name : protocol.entryList(QDir::Files)) {
            QFile file(protocol.filePath(name));
            file.open(QIODevice::ReadOnly);
            const QByteArray bytes = file.readAll();
            if (!endsWithLineEnd(bytes) || (name.endsWith(".csv") && bytes.isEmpty()))
                damaged << QStringLiteral("protocol file %1 is not whole").arg(name);
        }
        return damaged;
    }

    test::ProgramCopy copy;
    QSet<QString> planLines;
    qsizetype settingsLines = 0;
    qsizetype languageLines = 0;
    QByteArray panelPhrases;
    QByteArray panelLanguage;
};

// Kills pid after delayMs, from another thread, while this one keeps working.
class DelayedKill {
public:
    DelayedKill(qint64 pid, int delayMs)
        : m_thread([pid, delayMs] {
              std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
              ::kill(pid_t(pid), SIGKILL);
          })
    {
    }
    // Joining makes the end of the enclosing block wait until the signal has been sent, so the
    // code after the block can count on the kill having happened.
    ~DelayedKill() { m_thread.join(); }

private:
    std::thread m_thread;
};

TEST_F(SuddenKill, EveryFileIsWholeAndTheNextStartShowsTheString)
{
    std::mt19937 random(seed);
    // The last value the program answered "ok" to. A file holding anything older means that a
    // confirmed setting was lost.
    QString acknowledged = QStringLiteral("value-0");
    int sent = 0;
    enum Moment { AtStart, WhileSaving, OnTheWayOut };
    int kills[3] = {};
    for (int round = 0; round < programKills; ++round) {
        SCOPED_TRACE(round);
        QProcess *program = copy.start({"r"}, test::ProgramCopy::Log::Captured);
        // The draw is 0 to 3, and both 0 and 3 become AtStart. Start therefore gets about half of
        // the kills and the other two moments about a quarter each: of 150 roughly 75, 37 and 37.
        const Moment moment = Moment(std::uniform_int_distribution<int>(0, 3)(random) % 3);
        QStringList values{acknowledged};
        if (moment == AtStart) {
            // A start takes about a second, so a delay of up to 1.5 seconds can hit the program
            // before, during or shortly after it comes up.
            QThread::msleep(std::uniform_int_distribution<int>(0, 1500)(random));
            program->kill();
        } else {
            // This also checks the kill of the round before: the files it left must be good enough
            // for a normal start. Rounds killed at the start skip the check, so their files are
            // tried by a later round.
            ASSERT_TRUE(comesUpWithTheString()) << "the start after a kill does not show the string:\n"
                                                << program->readAllStandardError().toStdString();
            if (moment == WhileSaving) {
                DelayedKill killer(program->processId(), std::uniform_int_distribution<int>(0, 1000)(random));
                // A value is allowed before its request goes out, because the kill can fall
                // between the saving and the answer. With value-4 confirmed and value-5 sent, the
                // file may hold either. Once value-5 is confirmed the list shrinks to it alone,
                // and value-4 would be a loss.
                for (;;) {
                    const QString value = QStringLiteral("value-%1").arg(++sent);
                    values << value;
                    const std::optional<QString> answer =
                        request(QStringLiteral("settings set ") + changedKey + u' ' + value);
                    // No answer also differs from "ok", so the loop ends by itself when the kill
                    // has struck.
                    if (answer != QStringLiteral("ok"))
                        break;
                    acknowledged = value;
                    values = QStringList{acknowledged};
                }
            } else {
                // The killer starts after the request has returned, so its 0 to 400 ms fall into
                // the program's way out. The program may also be gone before the signal, and the
                // files must be whole either way.
                request(QStringLiteral("close"));
                DelayedKill killer(program->processId(), std::uniform_int_distribution<int>(0, 400)(random));
            }
        }
        ASSERT_TRUE(program->waitForFinished(30000));
        ++kills[moment];
        const QStringList damaged = damagedFiles(values);
        ASSERT_TRUE(damaged.isEmpty()) << damaged.join(u'\n').toStdString();
        if (moment == WhileSaving)
            acknowledged = savedValue(); // a value sent but not answered may have been saved
    }
    // The kill of the last round has no later round to try its files, so one more start does it.
    copy.start({"r"});
    EXPECT_TRUE(comesUpWithTheString());
    EXPECT_TRUE(damagedFiles({acknowledged}).isEmpty());
    std::printf("kills at start %d, while saving %d, on the way out %d\n", kills[AtStart], kills[WhileSaving],
                kills[OnTheWayOut]);
}

TEST(SuddenKillOfADownload, LeavesTheOldFileOrTheNewOneNeverHalf)
{
    QTemporaryDir remote;
    QTemporaryDir local;
    test::LocalServer server;
    ASSERT_TRUE(server.startFtp(remote.path(), "kadrel", "secret")) << server.failure().toStdString();
    // Two versions of the same size, so that only the contents tell them apart.
    const QByteArray versions[] = {QByteArray(8 << 20, 'a'), QByteArray(8 << 20, 'b')};
    // Both versions are 8 MiB of a single letter, so a mixture of old and new bytes equals neither
    // of them.
    const QString remoteFile = remote.path() + "/block.str";
    const QString localFile = local.path() + "/block.str";
    std::mt19937 random(seed);
    int whole = 0;
    for (int round = 0; round < downloadKills; ++round) {
        SCOPED_TRACE(round);
        {
            // The new version is written beside the served file and renamed over it, so the server
            // never offers a half-written one. The block closes the file first, which flushes its
            // last bytes before the rename. Even rounds serve the letters a, odd rounds the
            // letters b.
            QFile next(remoteFile + ".tmp");
            ASSERT_TRUE(next.open(QIODevice::WriteOnly));
            next.write(versions[round % 2]);
        }
        ASSERT_EQ(
            ::rename(QFile::encodeName(remoteFile + ".tmp").constData(), QFile::encodeName(remoteFile).constData()), 0);
        // The download runs in a process of its own, so SIGKILL can stop it at any point without
        // ending the test.
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            FtpClient client;
            client.setAccount(
                {QStringLiteral("127.0.0.1"), server.port(), QStringLiteral("kadrel"), QStringLiteral("secret")});
            // The child leaves with _exit, so none of the destructors it inherited run in it; they
            // would remove the parent's temporary folders.
            const ftp::DownloadRun run = ftp::download(client, QStringLiteral("/"), local.path());
            ::_exit(run.error.isEmpty() ? 0 : 1);
        }
        QThread::msleep(std::uniform_int_distribution<int>(0, 300)(random));
        ::kill(child, SIGKILL);
        // waitpid tells a child that ended by itself from one ended by the signal, and also clears
        // away the dead process. Signalling a child that has already exited changes nothing in its
        // exit status.
        int status = 0;
        ::waitpid(child, &status, 0);
        if (WIFEXITED(status) && WEXITSTATUS(status) == 0)
            ++whole;
        // Until a first download has been completed there may be no local file at all, which is a
        // proper result of a kill.
        if (!QFileInfo::exists(localFile))
            continue;
        QFile got(localFile);
        ASSERT_TRUE(got.open(QIODevice::ReadOnly));
        // Either version is right whatever the round: a kill before the replacement leaves the
        // file of an earlier round, one after it leaves the new file.
        const QByteArray bytes = got.readAll();
        ASSERT_TRUE(bytes == versions[0] || bytes == versions[1]) << "half a download: " << bytes.size() << " bytes";
    }
    std::printf("downloads finished before the kill: %d of %d\n", whole, downloadKills);
    // Both bounds are needed. With no finished download the file contents were hardly tested, and
    // with all of them finished no kill would have struck a running transfer.
    EXPECT_GT(whole, 0);
    EXPECT_LT(whole, downloadKills);
}

} // namespace
