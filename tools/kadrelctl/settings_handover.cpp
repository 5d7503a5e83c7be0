/*
 * Asks a running copy, over its instance channel, whether it works in the folder of a given
 * settings file, hands it a changed value, and compares its values with those read from the file.
 * Each question is a request of its own, so the copy may go away between two of them; a missing
 * answer then counts as no running copy. The folder check comes first: the comparison makes it
 * itself, while a caller handing over a value has to make it beforehand.
 */
#include "settings_handover.h"

#include "app/instance_channel.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

namespace kadrelctl {

namespace {

// Resolves links, so two paths to one folder compare equal. canonicalPath() is empty for a folder
// that does not exist, and the absolute path then stands in.
QString canonicalFolder(const QString &folder)
{
    const QString canonical = QDir(folder).canonicalPath();
    return canonical.isEmpty() ? QDir(folder).absolutePath() : canonical;
}

} // namespace

bool runningCopyHolds(const QString &settingsPath)
{
    const QFileInfo file(settingsPath);
    // A file of another name is never matched to a running copy, and no request is sent for it.
    if (file.fileName() != QLatin1String("kadrel.cfg"))
        return false;
    const std::optional<QString> status = kadrel::InstanceChannel::request(QStringLiteral("status"));
    if (!status)
        return false;
    const QString folder = QJsonDocument::fromJson(status->toUtf8()).object().value("programFolder").toString();
    // An answer that is not JSON or lacks the entry gives an empty folder. It is ruled out first,
    // since QDir("") means the current folder and could match by chance.
    return !folder.isEmpty() && canonicalFolder(folder) == canonicalFolder(file.absolutePath());
}

HandOver handOverSet(const QString &key, const QString &value, QTextStream &err)
{
    // Key and value go into one arg() call, so a "%1" or "%2" inside the value is left as it is.
    const std::optional<QString> answer =
        kadrel::InstanceChannel::request(QStringLiteral("settings set %1 %2").arg(key, value));
    if (!answer)
        return HandOver::Gone;
    if (*answer == QLatin1String("ok"))
        return HandOver::Done;
    err << "kadrelctl: the running Kadrel refused the value: "
        << (answer->startsWith(QLatin1String("error ")) ? answer->mid(6) : *answer) << '\n';
    return HandOver::Refused;
}

void reportNewerValues(const QString &settingsPath, const kadrel::Fields &fileFields, const QStringList &keys,
                       QTextStream &err)
{
    if (!runningCopyHolds(settingsPath))
        return;
    const std::optional<QString> answer = kadrel::InstanceChannel::request(QStringLiteral("settings values"));
    if (!answer)
        return;
    const QJsonObject running = QJsonDocument::fromJson(answer->toUtf8()).object();
    QStringList newer;
    // A key the file's table lacks is passed over, as there is nothing to compare it with.
    for (auto it = running.begin(); it != running.end(); ++it)
        if ((keys.isEmpty() || keys.contains(it.key())) && fileFields.has(it.key())
            && fileFields.valueText(it.key()) != it.value().toString())
            newer.append(it.key());
    if (newer.isEmpty())
        return;
    newer.sort();
    err << "kadrelctl: the running Kadrel holds newer values, written when it saves its settings: "
        << newer.join(QStringLiteral(", ")) << '\n';
}

} // namespace kadrelctl
