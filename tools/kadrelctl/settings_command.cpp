// kadrelctl settings dump|get|set: read and edit "kadrel.cfg" without the program.

#include "command.h"
#include "settings_handover.h"

#include "app/component_table.h"
#include "app/keys.h"
#include "app/settings_file.h"

#include "common/error.h"
#include "common/text_file.h"

#include <QFileInfo>

using namespace kadrel;

namespace {

const char *const usage = "settings dump [--file PATH] | settings get KEY [--file PATH] | settings set KEY VALUE [--file PATH]";

struct Failure {
    QString text;
};

QString valueForDisplay(const QString &key, const QString &value)
{
    return SettingsFile::isProtectedKey(key) ? QStringLiteral("(protected)") : value;
}

void requireSetting(const Fields &fields, const QString &key)
{
    if (!fields.has(key) || !isSetting(fields.component(key).kind))
        throw Failure{QStringLiteral("unknown setting %1").arg(key)};
}

void applyOrFail(SettingsFile &file, const QByteArray &bytes)
{
    const SettingsReadResult result = file.apply(bytes);
    if (!result.ok)
        throw Failure{QStringLiteral("line %1 is damaged: %2").arg(result.failedLine).arg(result.error)};
}

// The value the field would hold, or a refusal.
void checkValue(const Fields &fields, const QString &key, const QString &value)
{
    switch (fields.component(key).kind) {
    case Kind::Spin:
        parseInteger(value);
        break;
    case Kind::Check:
        if (value != QLatin1String("True") && value != QLatin1String("False"))
            throw Failure{QStringLiteral("%1 is a switch: the value is True or False").arg(key)};
        break;
    default:
        for (QChar c : value)
            if (c.unicode() < 0x20)
                throw Failure{QStringLiteral("%1: the value may not hold control characters").arg(key)};
        if (key == QLatin1String(kadrel::key::AdminPasswordEntry))
            throw Failure{QStringLiteral("%1 is the login entry and is never stored").arg(key)};
    }
}

int run(const QStringList &argsIn, QTextStream &out, QTextStream &err)
{
    QStringList args = argsIn;
    QString path = kadrelctl::takeOption(args, QStringLiteral("--file"));
    if (path.isEmpty())
        path = kadrelctl::programFolder() + QStringLiteral("kadrel.cfg");
    if (args.isEmpty()) {
        err << "usage: kadrelctl " << usage << "\n";
        return 2;
    }
    const QString verb = args.takeFirst();
    Fields fields(componentTable());
    SecretBox box;
    ProtectedSettings secrets(box);
    SettingsFile file(fields, secrets);
    try {
        if (verb == QLatin1String("dump") && args.isEmpty()) {
            const QByteArray bytes = textfile::readBytes(path);
            for (const QString &line : SettingsFile::decodeLines(bytes)) {
                SettingsLine setting;
                if (SettingsFile::splitLine(line, setting))
                    out << setting.key << ' ' << valueForDisplay(setting.key, setting.rawValue) << '\n';
            }
            out.flush();
            applyOrFail(file, bytes);
            kadrelctl::reportNewerValues(path, fields, {}, err);
            return 0;
        }
        if (verb == QLatin1String("get") && args.size() == 1) {
            const QString key = args.at(0);
            requireSetting(fields, key);
            applyOrFail(file, textfile::readBytes(path));
            out << valueForDisplay(key, fields.valueText(key)) << '\n';
            out.flush();
            kadrelctl::reportNewerValues(path, fields, {key}, err);
            return 0;
        }
        if (verb == QLatin1String("set") && args.size() == 2) {
            const QString key = args.at(0);
            const QString value = args.at(1);
            requireSetting(fields, key);
            checkValue(fields, key, value);
            // A running copy would write its own values over the file at exit: it takes the change.
            if (kadrelctl::runningCopyHolds(path)) {
                const kadrelctl::HandOver handed = kadrelctl::handOverSet(key, value, err);
                if (handed != kadrelctl::HandOver::Gone)
                    return handed == kadrelctl::HandOver::Done ? 0 : 1;
            }
            const bool exists = QFileInfo::exists(path);
            const QByteArray bytes = exists ? textfile::readBytes(path) : QByteArray();
            applyOrFail(file, bytes);
            // A text takes the value as typed, so a protected key is sealed or hashed on writing.
            if (fields.component(key).kind == Kind::Edit || fields.component(key).kind == Kind::Combo)
                fields.setText(key, value);
            else
                file.applyValue(key, value);
            if (!exists) {
                textfile::writeBytes(path, file.encode()); // every other setting at its default
                return 0;
            }
            const QByteArray newLine = SettingsFile::scramble(textfile::toCp1251(file.lineFor(key)));
            // Every other line stays as it is; the key's own lines take the new value.
            QList<QByteArray> lines = bytes.split('\n');
            bool replaced = false;
            for (QByteArray &raw : lines) {
                const bool cr = raw.endsWith('\r');
                SettingsLine setting;
                if (SettingsFile::splitLine(textfile::fromCp1251(SettingsFile::unscramble(cr ? raw.chopped(1) : raw)),
                                            setting)
                    && setting.key == key) {
                    raw = newLine + (cr ? "\r" : "");
                    replaced = true;
                }
            }
            QByteArray result = lines.join('\n');
            if (!replaced) {
                if (!result.isEmpty() && !result.endsWith('\n'))
                    result += "\r\n";
                result += newLine + "\r\n";
            }
            textfile::writeBytes(path, result);
            return 0;
        }
    } catch (const Failure &f) {
        err << "kadrelctl: " << f.text << '\n';
        return 1;
    } catch (const Error &e) {
        err << "kadrelctl: " << e.text() << '\n';
        return 1;
    }
    err << "usage: kadrelctl " << usage << "\n";
    return 2;
}

const kadrelctl::CommandRegistrar registrar("settings", usage, run);

} // namespace
