// kadrelctl drives a real running program (a copy of kadrel7 in a temporary
// program folder, with its own instance name) on a real X server.

#include "app/instance_channel.h"
#include "test_support.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QThread>

#include <gtest/gtest.h>

using namespace kadrel;

namespace {

class RunningProgram : public testing::Test {
protected:
    RunningProgram() : m_instance(QStringLiteral("remote-test-%1").arg(QCoreApplication::applicationPid()))
    {
        const QString built = qEnvironmentVariable("KADREL_BIN_DIR") + QStringLiteral("/kadrel7");
        const QString program = m_folder.file("kadrel7");
        QFile::copy(built, program);
        QFile::setPermissions(program, QFile::permissions(built));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("KADREL_INSTANCE", m_instance);
        env.insert("XDG_CONFIG_HOME", m_folder.path() + "config");
        m_program.setProcessEnvironment(env);
        m_program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        m_program.start(program, {});
    }
    ~RunningProgram() override
    {
        InstanceChannel::request(QStringLiteral("close"), 3000, m_instance);
        if (!m_program.waitForFinished(15000))
            m_program.kill();
        m_program.waitForFinished(5000);
        QFile::remove(InstanceChannel::socketPath(m_instance));
    }

    bool answers(int withinMs)
    {
        QDeadlineTimer deadline(withinMs);
        while (!deadline.hasExpired()) {
            if (InstanceChannel::request(QStringLiteral("ping"), 500, m_instance))
                return true;
            QThread::msleep(50);
        }
        return false;
    }

    int kadrelctl(const QStringList &args, QString *out = nullptr)
    {
        QProcess tool;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("KADREL_INSTANCE", m_instance);
        tool.setProcessEnvironment(env);
        tool.start(qEnvironmentVariable("KADREL_BIN_DIR") + QStringLiteral("/kadrelctl"), args);
        if (!tool.waitForFinished(30000)) {
            ADD_FAILURE() << "kadrelctl did not finish";
            return -1;
        }
        const QString err = QString::fromUtf8(tool.readAllStandardError());
        if (tool.exitCode() != 0)
            ADD_FAILURE() << "kadrelctl " << args.join(u' ').toStdString() << ": " << err.toStdString();
        if (out)
            *out = QString::fromUtf8(tool.readAllStandardOutput());
        return tool.exitCode();
    }

    QJsonObject status()
    {
        QString out;
        kadrelctl({QStringLiteral("status")}, &out);
        return QJsonDocument::fromJson(out.toUtf8()).object();
    }

    test::ProgramFolder m_folder;
    QString m_instance;
    QProcess m_program;
};

TEST_F(RunningProgram, KadrelctlSendsAPhraseStopsContinuesAndReports)
{
    ASSERT_TRUE(answers(30000));

    ASSERT_EQ(kadrelctl({QStringLiteral("string"), QStringLiteral("stop")}), 0);
    ASSERT_EQ(kadrelctl({QStringLiteral("phrase"), QStringLiteral("Проверка связи")}), 0);
    QJsonObject now = status();
    EXPECT_EQ(now.value("ticker").toObject().value("running"), QJsonValue(false));
    EXPECT_EQ(now.value("ticker").toObject().value("phrasePending"), QJsonValue(true))
        << "a stopped string keeps the phrase for its next line";
    EXPECT_EQ(now.value("dispatcher").toObject().value("state"), QJsonValue("off"));
    EXPECT_EQ(now.value("programFolder"), QJsonValue(m_folder.path()));

    ASSERT_EQ(kadrelctl({QStringLiteral("string"), QStringLiteral("continue")}), 0);
    now = status();
    EXPECT_EQ(now.value("ticker").toObject().value("running"), QJsonValue(true));
    EXPECT_EQ(now.value("ticker").toObject().value("phrasePending"), QJsonValue(false))
        << "the phrase is the first line after the continue";

    ASSERT_EQ(kadrelctl({QStringLiteral("string"), QStringLiteral("stop")}), 0);
    EXPECT_EQ(status().value("ticker").toObject().value("running"), QJsonValue(false));
}

} // namespace
