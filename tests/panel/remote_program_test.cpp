// kadrelctl drives a real running program (a copy of kadrel7 in a temporary
// program folder, with its own instance name) on a real X server.

#include "program_copy.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace kadrel;

namespace {

// Starts a fresh copy of the program for each test. The constructor does not wait until it is
// ready, so a test has to call answers() before its first request.
class RunningProgram : public testing::Test {
protected:
    RunningProgram() { m_copy.start(); }

    // kadrelctl's exit code; a failure is reported with its error output.
    int kadrelctl(const QStringList &args, QString *out = nullptr)
    {
        const test::ToolRun run = test::runTool(QStringLiteral("kadrelctl"), args, m_copy.instanceEnvironment());
        // The failure is recorded without ending the test, so it also shows for callers such as
        // status() that ignore the returned code.
        if (run.code != 0)
            ADD_FAILURE() << "kadrelctl " << args.join(u' ').toStdString() << ": " << run.err.toStdString();
        if (out)
            *out = run.out;
        return run.code;
    }

    // If the output is not valid JSON the result is an empty object, and the comparisons made with
    // its values then fail.
    QJsonObject status()
    {
        QString out;
        kadrelctl({QStringLiteral("status")}, &out);
        return QJsonDocument::fromJson(out.toUtf8()).object();
    }

    test::ProgramCopy m_copy;
};

TEST_F(RunningProgram, KadrelctlSendsAPhraseStopsContinuesAndReports)
{
    // Allows 30 seconds for the program to come up; the requests below rely on it.
    ASSERT_TRUE(m_copy.answers(30000));

    // The string is stopped before the phrase is sent. While it moved, it could take the phrase at
    // any moment, and phrasePending could not be checked reliably.
    ASSERT_EQ(kadrelctl({QStringLiteral("string"), QStringLiteral("stop")}), 0);
    ASSERT_EQ(kadrelctl({QStringLiteral("phrase"), QStringLiteral("Проверка связи")}), 0);
    QJsonObject now = status();
    EXPECT_EQ(now.value("ticker").toObject().value("running"), QJsonValue(false));
    EXPECT_EQ(now.value("ticker").toObject().value("phrasePending"), QJsonValue(true))
        << "a stopped string keeps the phrase for its next line";
    EXPECT_EQ(now.value("dispatcher").toObject().value("state"), QJsonValue("off"));
    EXPECT_EQ(now.value("programFolder"), QJsonValue(m_copy.folder().path()));

    ASSERT_EQ(kadrelctl({QStringLiteral("string"), QStringLiteral("continue")}), 0);
    now = status();
    EXPECT_EQ(now.value("ticker").toObject().value("running"), QJsonValue(true));
    EXPECT_EQ(now.value("ticker").toObject().value("phrasePending"), QJsonValue(false))
        << "the phrase is the first line after the continue";

    // Stops the string once more, now after a continue, to show that the request works again on a
    // string set moving by one.
    ASSERT_EQ(kadrelctl({QStringLiteral("string"), QStringLiteral("stop")}), 0);
    EXPECT_EQ(status().value("ticker").toObject().value("running"), QJsonValue(false));
}

} // namespace
