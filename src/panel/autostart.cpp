/*
 * Asks the operator, then creates the autostart folder if needed and writes the entry into it.
 * writeEntry() reports failure by throwing, and request() turns that into an error message, so the
 * confirmation appears only after a successful write.
 */
#include "autostart.h"

#include "autostart_entry.h"
#include "common/error.h"
#include "common/notifier.h"
#include "common/text_file.h"

#include <QDir>
#include <QStandardPaths>

namespace kadrel {

Autostart::Autostart(Notifier &notifier, QString programPath, QString autostartFolder)
    : m_notifier(notifier), m_programPath(std::move(programPath)), m_folder(std::move(autostartFolder))
{
}

QString Autostart::folder() const
{
    if (!m_folder.isEmpty())
        return m_folder;
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    if (config.isEmpty())
        return {};
    return config + QStringLiteral("/autostart");
}

QString Autostart::entryPath() const
{
    const QString at = folder();
    // An unknown folder gives an empty path, not "/Kadrel.desktop" at the root.
    return at.isEmpty() ? QString() : at + u'/' + autostartentry::FileName;
}

void Autostart::request()
{
    m_notifier.ask(autostarttext::QuestionTitle, autostarttext::Question, Buttons::OkCancel, [this](Answer answer) {
        // The OK button is expected as Answer::Yes; any other answer writes nothing.
        if (answer != Answer::Yes)
            return;
        try {
            writeEntry();
        } catch (const Error &e) {
            m_notifier.error(e.text());
            return;
        }
        m_notifier.message(autostarttext::Done);
    });
}

void Autostart::writeEntry()
{
    const QString at = folder();
    if (at.isEmpty())
        throw Error(autostarttext::NoAutostartFolder);
    // mkpath() also creates missing parents and succeeds when the folder already exists.
    if (!QDir().mkpath(at))
        throw Error(QStringLiteral("Cannot create folder \"%1\".").arg(at));
    textfile::writeBytes(entryPath(), autostartentry::text(m_programPath));
}

} // namespace kadrel
