#include "external_player.h"

#include "app/instance_channel.h"
#include "settings/keys.h"
#include "common/clock.h"
#include "common/context.h"
#include "common/trusted_path.h"
#include "platform/helper_priority.h"
#include "settings/fields.h"
#include "common/notifier.h"
#include "media_slots.h"
#include "mpv_ipc_client.h"
#include "output_texts.h"
#include "player_choice.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QLoggingCategory>
#include <QProcess>
#include <QStandardPaths>

namespace kadrel {

Q_LOGGING_CATEGORY(playerLog, "kadrel.player")

ExternalPlayer::ExternalPlayer(Context &context, QString socketPath, QObject *parent)
    : QObject(parent), m_context(context), m_client(std::make_unique<MpvIpcClient>(std::move(socketPath))),
      m_handOver(context.clock.createTimer(QString::fromLatin1(key::PlayerHandOverTimer.name())))
{
    m_handOver->setCallback([this] { handOverTick(); });
    connect(m_client.get(), &MpvIpcClient::connected, this, [this] { m_launchIfUnreachable = false; });
    connect(m_client.get(), &MpvIpcClient::unreachable, this, [this] {
        if (m_launchIfUnreachable)
            startProgram();
    });
}

ExternalPlayer::~ExternalPlayer() = default;

QString ExternalPlayer::defaultSocketPath(const QString &instance)
{
    // In the program's private folder: no other user can put a socket there
    // that would receive the files or pose as the player. Independent copies
    // (test runs) each have their own player; the usual copy keeps the name
    // it always had, so a player left running by it is found again.
    const QString folder = InstanceChannel::privateFolder();
    if (folder.isEmpty())
        return {};
    const QString name = InstanceChannel::instanceName(instance);
    const QString prefix = name == QLatin1String(InstanceChannel::defaultName) ? QString() : name + u'-';
    return folder + u'/' + prefix + QStringLiteral("player.sock");
}

bool ExternalPlayer::isHandOverPending() const
{
    return m_handOver->isActive();
}

bool ExternalPlayer::launch()
{
    if (m_client->isConnected())
        return true;
    if (m_client->socketPath().isEmpty()) {
        qCWarning(playerLog) << "external player not started: no private folder for its socket";
        m_context.notifier.message(text::PlayerPathMissing);
        return false;
    }
    if (QFileInfo::exists(m_client->socketPath())) {
        // A player may be listening already (started earlier, or by the operator): it is asked
        // first, and started only when nobody answers there.
        m_launchIfUnreachable = true;
        m_client->reach();
        return true;
    }
    return startProgram();
}

bool ExternalPlayer::startProgram()
{
    m_launchIfUnreachable = false;
    if (m_launcher.busy())
        return true; // one start at a time: the player being started makes the socket
    QString program = m_context.fields.text(key::PlayerProgram).trimmed();
    if (program.isEmpty())
        program = QStringLiteral("mpv");
    // A program that is not there is told at once; starting one (a fork of this whole process) runs
    // on the launcher's thread, and a start that fails there is told when it does.
    const bool found = program.contains(u'/') ? QFileInfo(program).isFile() && QFileInfo(program).isExecutable()
                                              : !QStandardPaths::findExecutable(program).isEmpty();
    if (!found) {
        launchFailed(program);
        return false;
    }
    const QStringList arguments{QStringLiteral("--idle"), QStringLiteral("--force-window"),
                                QStringLiteral("--input-ipc-server=") + m_client->socketPath()};
    // The path is an operator's setting, and the operators' folder is not root's: a program that
    // anybody but root or we can change is not started, so nobody gets us to run their code.
    const QString resolved =
        program.contains(u'/') ? QFileInfo(program).absoluteFilePath() : QStandardPaths::findExecutable(program);
    m_launcher.run<QString>(
        [resolved, arguments](const std::atomic_bool &) {
            if (QString why = untrustedBecause(resolved); !why.isEmpty())
                return why;
            // The player starts from this thread and inherits its priority: below the string's.
            makeThisThreadAHelper();
            return QProcess::startDetached(resolved, arguments) ? QString() : QStringLiteral("its start failed");
        },
        [this, program](WorkResult<QString> refused) {
            if (!refused.ok())
                launchFailed(program, refused.error);
            else if (!refused.value->isEmpty())
                launchFailed(program, *refused.value);
        });
    return true;
}

void ExternalPlayer::launchFailed(const QString &program, const QString &why)
{
    if (why.isEmpty())
        qCWarning(playerLog).noquote() << "external player not started:" << program;
    else
        qCWarning(playerLog).noquote() << "external player not started:" << program << "-" << why;
    m_context.notifier.message(text::PlayerPathMissing);
}

void ExternalPlayer::armHandOver()
{
    m_handOver->start(handOverStepMs);
}

void ExternalPlayer::handOverTick()
{
    Fields &fields = m_context.fields;
    const int waitedMs = fields.number(key::PlayerWaitMs) + handOverStepMs;
    fields.setNumber(key::PlayerWaitMs, waitedMs);
    if (m_client->isConnected()) {
        m_handOver->stop();
        handOverTrialFile();
        fields.setCaption(key::PlayerHandedOverLabel, QStringLiteral("Played"));
        return;
    }
    if (waitedMs >= handOverLimitMs) {
        m_handOver->stop();
        m_context.notifier.message(text::PlayerNotAnswering);
        return;
    }
    m_client->reach();
}

void ExternalPlayer::externalStart(const QString &path)
{
    m_context.fields.setText(key::TrialFile, path);
    launch();
    armHandOver();
}

void ExternalPlayer::trialLoad()
{
    m_context.fields.setNumber(key::PlayerWaitMs, 0);
    launch();
    armHandOver();
    play();
}

void ExternalPlayer::play()
{
    m_client->command({QStringLiteral("set_property"), QStringLiteral("pause"), false});
}

void ExternalPlayer::pause()
{
    m_client->command({QStringLiteral("set_property"), QStringLiteral("pause"), true});
}

void ExternalPlayer::stopSequence()
{
    m_client->command({QStringLiteral("stop")});
}

void ExternalPlayer::handOverTrialFile()
{
    const QString path = m_context.fields.text(key::TrialFile);
    // An absolute local path is never read by mpv as an option, a URL or a protocol.
    const QString target = path.isEmpty() ? path : QFileInfo(path).absoluteFilePath();
    m_client->command({QStringLiteral("loadfile"), target, QStringLiteral("replace")});
}

ExternalPlayerOutput::ExternalPlayerOutput(Context &context, ExternalPlayer &player, PlayerChoice &choice)
    : m_context(context), m_player(player), m_choice(choice)
{
}

void ExternalPlayerOutput::prepare()
{
    m_choice.set(Player::External);
}

void ExternalPlayerOutput::load(const OutputStart &request)
{
    m_player.externalStart(mediaSlotPath(m_context.fields, request.slotText));
}

void ExternalPlayerOutput::resume()
{
    m_player.play();
}

void ExternalPlayerOutput::pause()
{
    m_player.pause();
}

void ExternalPlayerOutput::unload()
{
    m_player.stopSequence();
}

} // namespace kadrel
