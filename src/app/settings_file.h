#pragma once

// "kadrel.cfg": one line per component of the main window, in reverse
// creation order; "KEY VALUE" for a setting, an empty line otherwise;
// Windows-1251, CR LF, every byte of a line shifted by settingsShift.

#include "protected_settings.h"

#include "settings/fields.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace kadrel {

// Values never contain control characters (they are replaced by spaces on
// writing), so with this shift no byte of a line can become CR (13) or LF (10).
inline constexpr int settingsShift = 5;

inline const char *const damagedSettingsMessage =
    "Настройки не сохранялись или kadrel.cfg  поврежден!Задайте ВСЕ необходимые настройки,зафиксируйте их и "
    "перезапустите программу";
inline const char *const settingsWriteFailedMessage =
    "Невозможно записать текущие настройки в файл kadrel.cfg or kadrel_lang.cfg";

struct SettingsLine {
    QString key;
    QString rawValue;
};

struct SettingsReadResult {
    bool ok = true;
    int failedLine = 0;   // 1-based line of the file where reading stopped
    QString error;        // why it stopped
    QStringList warnings; // lines read, but a protected value could not be opened
};

class SettingsFile {
public:
    SettingsFile(Fields &fields, ProtectedSettings &secrets) : m_fields(fields), m_secrets(secrets) {}

    static QByteArray scramble(const QByteArray &line);
    static QByteArray unscramble(const QByteArray &line);
    // The lines of a file, unscrambled and decoded, in file order.
    static QStringList decodeLines(const QByteArray &file);
    // Key and raw value of a settings line; false for lines the reader ignores
    // (no setting prefix, no space).
    static bool splitLine(const QString &line, SettingsLine &out);

    // The setting line of one key as it is written (protected values sealed or hashed).
    QString lineFor(const QString &key);
    QByteArray encode(); // the whole file

    // Applies the file's lines in order; stops at the first unusable line.
    SettingsReadResult apply(const QByteArray &file);
    // Applies one value as the reader does; throws kadrel::Error when unusable.
    void applyValue(const QString &key, const QString &rawValue);

    static bool isProtectedKey(const QString &key);

    // How a caller reads a setting's value text: a number field's text as a
    // number (throws kadrel::Error when it is none), and where a text field's
    // or choice list's text goes. A switch is on for "True" only.
    struct ValueReading {
        int (*number)(const QString &text);
        std::function<void(const QString &key, const QString &text)> storeText;
    };
    // Stores the value text of a setting (a key whose row is a setting) the way reading says.
    static void storeValue(Fields &fields, const QString &key, const QString &value, const ValueReading &reading);

    // Why key cannot take value as typed (an unknown key, the login entry, or
    // what refusalOf says); empty when it can. One line.
    static QString refusal(const Fields &fields, const QString &key, const QString &value);
    // file with every line of key replaced by line (scrambled, without its line
    // end), or line appended when the file has none. Every other line and every
    // line end (CR LF, CR or LF) stays as it is.
    static QByteArray withLine(const QByteArray &file, const QString &key, const QByteArray &line);

private:
    Fields &m_fields;
    ProtectedSettings &m_secrets;
};

} // namespace kadrel
