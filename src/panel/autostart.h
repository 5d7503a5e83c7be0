#pragma once

// The autostart button: after the operator's OK, writes the XDG autostart
// entry for the running program (replacing an older one) and confirms.

#include <QString>

namespace kadrel {

class Notifier;

namespace autostarttext {
inline const QString QuestionTitle = QStringLiteral("Прописка программы в автозагрузке");
inline const QString Question = QStringLiteral(
    "Вы уверенны,что программа должна запускаться из текущего места на диске при следующей загрузке Windows?");
inline const QString Done = QStringLiteral("Внесен пункт  меню \"Пуск\\Программы\\Автозагрузка\\Kadrel\".После "
                                           "перезагрузки программа \"Kadrel7\" стартует автоматически.");
inline const QString NoAutostartFolder =
    QStringLiteral("Не удалось определить папку автозагрузки пользователя (XDG_CONFIG_HOME или HOME)");
} // namespace autostarttext

class Autostart {
public:
    // autostartFolder empty: the user's XDG config folder + "/autostart".
    Autostart(Notifier &notifier, QString programPath, QString autostartFolder = {});

    // key::AutostartButton: the question, then the entry and the confirmation. A folder
    // that cannot be found or an entry that cannot be written goes to the
    // general error handler, without the confirmation.
    void request();
    // Writes the entry whole; throws kadrel::Error.
    void writeEntry();
    QString folder() const; // empty when it cannot be determined
    QString entryPath() const;

private:
    Notifier &m_notifier;
    QString m_programPath;
    QString m_folder;
};

} // namespace kadrel
