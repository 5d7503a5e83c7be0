/*
 * Turns the settings held in the fields into the bytes of the settings file and back. Writing goes
 * from encode through lineFor, which treats passwords specially, to Windows-1251 and then
 * scramble; reading runs the reverse path through decodeLines, splitLine and applyValue. Both
 * directions share the field store and the protected settings, so writing can change state as well
 * as read it. The static helpers work on raw file bytes or single values and need no instance,
 * which lets RemoteSettings use the same refusal and storing rules.
 */
#include "settings_file.h"

#include "settings/keys.h"

#include "common/error.h"
#include "settings/setting_value.h"
#include "common/text_file.h"

namespace kadrel {

namespace {

// The byte shift relies on this: 5 and 8 are the two byte values that would become LF (10) and CR
// (13), and both lie below 0x20.
QString withoutControlCharacters(QString value)
{
    for (QChar &c : value)
        if (c.unicode() < 0x20 || c.unicode() == 0x7F)
            c = u' ';
    return value;
}

// Number fields: a decimal integer, leading spaces allowed.
int readNumber(const QString &raw)
{
    qsizetype i = 0;
    while (i < raw.size() && raw.at(i) == u' ')
        ++i;
    bool ok = false;
    const int value = raw.mid(i).toInt(&ok, 10);
    // toInt tolerates surrounding whitespace, so the extra test is what rejects a trailing space:
    // "  42" gives 42, while "42 " throws.
    if (!ok || raw.mid(i).contains(u' '))
        throw invalidInteger(raw);
    return value;
}

} // namespace

QByteArray SettingsFile::scramble(const QByteArray &line)
{
    // The shift wraps within a byte: 0x41 becomes 0x46 and 0xFE becomes 0x03. The unsigned cast
    // keeps bytes above 0x7F from being treated as negative where char is signed.
    QByteArray out = line;
    for (char &c : out)
        c = char((static_cast<unsigned char>(c) + settingsShift) & 0xFF);
    return out;
}

QByteArray SettingsFile::unscramble(const QByteArray &line)
{
    QByteArray out = line;
    for (char &c : out)
        c = char((static_cast<unsigned char>(c) - settingsShift) & 0xFF);
    return out;
}

namespace {

// Keeping the line end beside the bytes lets withLine rebuild untouched lines exactly.
struct RawLine {
    QByteArray bytes; // scrambled, without its line end
    QByteArray end;   // "\r\n", "\r", "\n", or empty for a last line without one
};

// Splits on the raw bytes: scrambled bytes never equal CR or LF.
QList<RawLine> rawLines(const QByteArray &file)
{
    QList<RawLine> lines;
    qsizetype start = 0;
    const qsizetype n = file.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char c = file.at(i);
        if (c == '\r' || c == '\n') {
            // A CR LF pair counts as one end. Taken separately it would yield an extra empty line
            // and throw off the line numbers that apply reports.
            const bool crLf = c == '\r' && i + 1 < n && file.at(i + 1) == '\n';
            lines.append({file.mid(start, i - start), crLf ? QByteArray("\r\n") : QByteArray(1, c)});
            if (crLf)
                ++i;
            start = i + 1;
        }
    }
    if (start < n)
        lines.append({file.mid(start), {}});
    return lines;
}

} // namespace

// Empty lines are kept, so an index here plus one is the line's number in the file.
QStringList SettingsFile::decodeLines(const QByteArray &file)
{
    QStringList lines;
    for (const RawLine &raw : rawLines(file))
        lines.append(textfile::fromCp1251(unscramble(raw.bytes)));
    return lines;
}

// Lines are decoded only to compare keys; what is copied is the raw bytes, so other lines never
// pass through a text conversion. Duplicates of the key are all replaced.
QByteArray SettingsFile::withLine(const QByteArray &file, const QString &key, const QByteArray &line)
{
    QByteArray out;
    bool replaced = false;
    for (const RawLine &raw : rawLines(file)) {
        SettingsLine setting;
        const bool ours = splitLine(textfile::fromCp1251(unscramble(raw.bytes)), setting) && setting.key == key;
        out += (ours ? line : raw.bytes) + raw.end;
        replaced = replaced || ours;
    }
    if (!replaced) {
        // A last line without an end would otherwise run together with the appended one.
        if (!out.isEmpty() && !out.endsWith('\n') && !out.endsWith('\r'))
            out += "\r\n";
        out += line + "\r\n";
    }
    return out;
}

// The checks run in this order because the component is looked up only once the key is known to
// exist.
QString SettingsFile::refusal(const Fields &fields, const QString &key, const QString &value)
{
    if (!fields.has(key) || !isSetting(fields.component(key).kind))
        return QStringLiteral("unknown setting %1").arg(key);
    if (key == QLatin1String(key::AdminPasswordEntry))
        return QStringLiteral("%1 is the login entry and is never stored").arg(key);
    return refusalOf(fields.component(key), value);
}

// Splits at the first space, so the value may contain more: "SCEdit1 a b" gives key "SCEdit1" and
// raw value "a b". On false, out is left unchanged.
bool SettingsFile::splitLine(const QString &line, SettingsLine &out)
{
    if (!line.startsWith(QLatin1String("SCEdit")) && !line.startsWith(QLatin1String("Spin"))
        && !line.startsWith(QLatin1String("SCCh")) && !line.startsWith(QLatin1String("Comb")))
        return false;
    const qsizetype space = line.indexOf(u' ');
    if (space < 0)
        return false;
    out.key = line.left(space);
    out.rawValue = line.mid(space + 1);
    return true;
}

// RemoteSettings::values leaves out the keys listed here. lineFor and applyValue name the
// protected keys themselves, so a new one has to be added in all three places.
bool SettingsFile::isProtectedKey(const QString &key)
{
    return key == QLatin1String(key::AdminPassword) || key == QLatin1String(key::AdminPasswordEntry)
           || key == QLatin1String(key::FtpReceivePassword) || key == QLatin1String(key::FtpSendPassword);
}

// Not a pure read: for the administrator password it may update the stored hash and clear the
// field. An empty result means the key has no line.
QString SettingsFile::lineFor(const QString &key)
{
    QString value;
    if (key == QLatin1String(key::AdminPasswordEntry)) {
        return {};
    } else if (key == QLatin1String(key::AdminPassword)) {
        // A newly typed password replaces the stored one; a plain value from
        // an older file is hashed now.
        const QString typed = m_fields.text(key::AdminPassword);
        if (!typed.isEmpty()) {
            m_secrets.setStoredAdminPassword(password::hash(typed));
            // With the field cleared, the next call falls through to the stored hash instead of
            // hashing the same entry again.
            m_fields.setText(key::AdminPassword, QString());
        } else if (!m_secrets.storedAdminPassword().isEmpty() && !password::isHash(m_secrets.storedAdminPassword())) {
            m_secrets.setStoredAdminPassword(password::hash(m_secrets.storedAdminPassword()));
        }
        value = m_secrets.storedAdminPassword();
    } else if (key == QLatin1String(key::FtpReceivePassword) || key == QLatin1String(key::FtpSendPassword)) {
        const QString plain = m_fields.textOf(key);
        value = plain.isEmpty() ? QString() : m_secrets.box().seal(plain);
    } else {
        value = m_fields.valueText(key);
    }
    return key + u' ' + withoutControlCharacters(value);
}

QByteArray SettingsFile::encode()
{
    QByteArray out;
    const auto table = m_fields.table();
    for (auto it = table.rbegin(); it != table.rend(); ++it) {
        if (isSetting(it->kind)) {
            const QString line = lineFor(QString::fromUtf8(it->name.text));
            if (!line.isEmpty())
                out += scramble(textfile::toCp1251(line));
        }
        // Written for non-settings and skipped keys too, so each component keeps its own line. The
        // end is added after scrambling and stays a plain CR LF.
        out += "\r\n";
    }
    return out;
}

// The row's kind picks the conversion; reading supplies what differs between callers. The file
// reader trims texts and unseals passwords, while RemoteSettings stores texts as given.
void SettingsFile::storeValue(Fields &fields, const QString &key, const QString &value, const ValueReading &reading)
{
    const Component &row = fields.component(key);
    switch (row.kind) {
    case Kind::Spin:
        fields.setNumber(NumberKey(row.name.text), reading.number(value));
        break;
    case Kind::Check:
        fields.setOn(BoolKey(row.name.text), value == QLatin1String("True"));
        break;
    case Kind::Edit:
    case Kind::Combo:
        reading.storeText(key, value);
        break;
    default:
        break;
    }
}

void SettingsFile::applyValue(const QString &key, const QString &rawValue)
{
    storeValue(m_fields, key, rawValue,
               {.number = readNumber, .storeText = [this](const QString &key, const QString &raw) {
                    const QString value = raw.trimmed();
                    if (key == QLatin1String(key::AdminPasswordEntry))
                        return;
                    if (key == QLatin1String(key::AdminPassword)) {
                        m_secrets.setStoredAdminPassword(value);
                        // Emptied so that lineFor does not take leftover text for a newly typed
                        // password and replace the value just read.
                        m_fields.setText(key::AdminPassword, QString());
                    } else if (key == QLatin1String(key::FtpReceivePassword)
                               || key == QLatin1String(key::FtpSendPassword)) {
                        m_fields.setTextOf(key, m_secrets.box().open(value).trimmed());
                    } else {
                        m_fields.setTextOf(key, value);
                    }
                }});
}

// Lines that name no known setting are skipped. Values applied before a failing line stay in the
// fields; nothing is rolled back.
SettingsReadResult SettingsFile::apply(const QByteArray &file)
{
    SettingsReadResult result;
    const QStringList lines = decodeLines(file);
    for (qsizetype i = 0; i < lines.size(); ++i) {
        SettingsLine line;
        if (!splitLine(lines.at(i), line) || !m_fields.has(line.key) || !isSetting(m_fields.component(line.key).kind))
            continue;
        try {
            applyValue(line.key, line.rawValue);
        } catch (const Error &e) {
            if (line.key == QLatin1String(key::FtpReceivePassword) || line.key == QLatin1String(key::FtpSendPassword)) {
                // A sealed password whose key is gone: that one value is lost, the rest is read.
                result.warnings.append(line.key + QStringLiteral(": ") + e.text());
                // Leaves ok true, since only a failure on another key ends the reading.
                continue;
            }
            result.ok = false;
            result.failedLine = int(i) + 1;
            result.error = e.text();
            return result;
        }
    }
    return result;
}

} // namespace kadrel
