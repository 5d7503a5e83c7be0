// kadrelctl settings dump|get|set: read and edit "kadrel.cfg" without the program.

#include "command.h"
#include "settings_handover.h"
#include "tool_settings.h"

#include "app/settings_file.h"
#include "common/error.h"
#include "common/text_file.h"

#include <QFileInfo>

using namespace kadrel;

namespace {

// KEY is a setting's key (SCEdit107) or its caption where no other setting has it ("Имя экрана").
const char *const usage = "settings dump [--captions] [--file PATH] | settings get KEY|CAPTION [--file PATH] | "
                          "settings set KEY|CAPTION VALUE [--file PATH]";

// Thrown by settingKey() and by the "set" branch for refusals worded here or returned as text;
// run() catches it next to Error and gives 1 for both.
struct Failure {
    QString text;
};

// The key alone decides, so a protected setting shows "(protected)" even when its value is empty.
// Both dump and get print through this.
QString valueForDisplay(const QString &key, const QString &value)
{
    return SettingsFile::isProtectedKey(key) ? QStringLiteral("(protected)") : value;
}

// The caption a reader knows the setting by: its label, or for a field without one its hint.
QString captionOf(const Component &c)
{
    // Tests the first character, not the pointer: an empty caption falls back to the hint.
    // simplified() trims the text and joins runs of white space into one space.
    return QString::fromUtf8(*c.caption ? c.caption : c.hint).simplified();
}

// The key named by a key, or by the caption of exactly one setting.
QString settingKey(const Fields &fields, const QString &name)
{
    // A key wins over a caption of the same text. The table also holds components that are not
    // settings, and naming one of those by key goes on to the caption search.
    if (fields.has(name) && isSetting(fields.component(name).kind))
        return name;
    QStringList matches;
    // Simplified like captionOf(), so spacing makes no difference. An empty name must match
    // nothing, or it would match settings that have neither caption nor hint.
    const QString wanted = name.simplified();
    for (const Component &c : fields.table())
        if (isSetting(c.kind) && !wanted.isEmpty() && captionOf(c) == wanted)
            matches << QStringLiteral("%1 (%2)").arg(QString::fromUtf8(c.name.text), QString::fromUtf8(c.page));
    // Each match reads "key (page)", the form the message for several matches needs; here the key
    // is cut off again at the first space, "SpinEdit1 (Page)" giving "SpinEdit1".
    if (matches.size() == 1)
        return matches.first().section(u' ', 0, 0);
    if (matches.isEmpty())
        throw Failure{QStringLiteral("unknown setting %1: expected a key such as SpinEdit1, or a setting's caption "
                                     "(kadrelctl settings dump --captions lists both)")
                          .arg(kadrelctl::printable(name))};
    throw Failure{QStringLiteral("the caption \"%1\" names %2 settings: %3; give the key")
                      .arg(kadrelctl::printable(wanted))
                      .arg(matches.size())
                      .arg(matches.join(QStringLiteral(", ")))};
}

void printSetting(QTextStream &out, const Fields &fields, const SettingsLine &setting, bool captions)
{
    out << setting.key;
    // With captions the columns are key, page, caption and value, separated by tabs. A key the
    // table does not know leaves page and caption empty, so the value stays in the fourth column.
    if (captions) {
        const bool known = fields.has(setting.key);
        out << '\t' << (known ? QString::fromUtf8(fields.component(setting.key).page) : QString()) << '\t'
            << (known ? kadrelctl::printable(captionOf(fields.component(setting.key))) : QString()) << '\t';
    } else {
        out << ' ';
    }
    out << kadrelctl::printable(valueForDisplay(setting.key, setting.rawValue), kadrelctl::Backslash::Kept) << '\n';
}

// Each verb is matched together with its exact number of arguments; whatever matches none falls
// through to the usage text at the end.
int run(const QStringList &argsIn, QTextStream &out, QTextStream &err)
{
    QStringList args = argsIn;
    const std::optional<QString> fileOption = kadrelctl::takeOptionValue(args, QStringLiteral("--file"));
    // Both options are taken out before the verb is read, so they may stand anywhere on the
    // command line.
    const bool captions = args.removeAll(QStringLiteral("--captions")) > 0;
    const QString path = fileOption.value_or(kadrelctl::defaultSettingsPath());
    if (args.isEmpty() || path.isEmpty()) {
        return kadrelctl::usageError(err, usage);
    }
    const QString verb = args.takeFirst();
    kadrelctl::ToolSettings settings;
    // A reference into settings: what settings.apply() reads is visible through it at once.
    Fields &fields = settings.fields;
    try {
        // The lines are printed as the file holds them, before apply() judges them. A damaged file
        // is therefore still listed, and only then does the error follow with exit code 1.
        if (verb == QLatin1String("dump") && args.isEmpty()) {
            const QByteArray bytes = textfile::readBytes(path, textfile::settingsFileMaxBytes);
            for (const QString &line : SettingsFile::decodeLines(bytes)) {
                SettingsLine setting;
                if (SettingsFile::splitLine(line, setting))
                    printSetting(out, fields, setting, captions);
            }
            // apply() may throw and the report writes to err, so the listing is pushed out first
            // to keep the order on a shared terminal.
            out.flush();
            settings.apply(bytes);
            kadrelctl::reportNewerValues(path, fields, {}, err);
            return 0;
        }
        if (captions)
            return kadrelctl::usageError(err, usage);
        if (verb == QLatin1String("get") && args.size() == 1) {
            // The name is resolved before the file is read, so an unknown setting is reported even
            // when the file is missing.
            const QString key = settingKey(fields, args.at(0));
            settings.apply(textfile::readBytes(path, textfile::settingsFileMaxBytes));
            out << kadrelctl::printable(valueForDisplay(key, fields.valueText(key)), kadrelctl::Backslash::Kept)
                << '\n';
            out.flush();
            kadrelctl::reportNewerValues(path, fields, {key}, err);
            return 0;
        }
        if (verb == QLatin1String("set") && args.size() == 2) {
            const QString key = settingKey(fields, args.at(0));
            const QString value = args.at(1);
            // The value is judged first, before a running copy is asked or the file is touched. An
            // empty text means it is accepted.
            if (const QString refused = SettingsFile::refusal(fields, key, value); !refused.isEmpty())
                throw Failure{refused};
            if (const QString refused = kadrelctl::writeRefusal(QFileInfo(path).absolutePath()); !refused.isEmpty())
                throw Failure{refused};
            textfile::writeTarget(path); // another user's link is refused before anything is read through it
            // A running copy would write its own values over the file at exit: it takes the change.
            if (kadrelctl::runningCopyHolds(path)) {
                // Gone means the copy stopped answering after runningCopyHolds() had found it; the
                // change then goes into the file below. After a refusal handOverSet() has already
                // written the reason to err.
                const kadrelctl::HandOver handed = kadrelctl::handOverSet(key, value, err);
                if (handed != kadrelctl::HandOver::Gone)
                    return handed == kadrelctl::HandOver::Done ? 0 : 1;
            }
            // Kept, because it decides twice: a missing file is read as no bytes at all, and is
            // later written whole instead of having one line changed.
            const bool exists = QFileInfo::exists(path);
            const QByteArray bytes = exists ? textfile::readBytes(path, textfile::settingsFileMaxBytes) : QByteArray();
            // The present contents go in before the new value, which would otherwise be
            // overwritten by the old one. A damaged file throws here, before anything is written.
            settings.apply(bytes);
            // A text takes the value as typed, so a protected key is sealed or hashed on writing.
            if (fields.component(key).kind == Kind::Edit || fields.component(key).kind == Kind::Combo)
                fields.setTextOf(key, value);
            else
                settings.file().applyValue(key, value);
            if (!exists) {
                textfile::writeBytes(path, settings.file().encode()); // every other setting at its default
                return 0;
            }
            const QByteArray newLine = SettingsFile::scramble(textfile::toCp1251(settings.file().lineFor(key)));
            // An existing file gets its one line put into the original bytes, not a fresh encoding
            // of all settings. That line is first brought into the form the file uses: CP1251,
            // then scrambled.
            const QByteArray result = SettingsFile::withLine(bytes, key, newLine);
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
    return kadrelctl::usageError(err, usage);
}

const kadrelctl::CommandRegistrar registrar("settings", usage, run);

} // namespace
