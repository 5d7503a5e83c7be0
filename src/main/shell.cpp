#include "shell.h"

#include "app/component_table.h"
#include "app/keys.h"

#include "common/error.h"

#include <QApplication>
#include <QFileInfo>
#include <QLoggingCategory>

namespace kadrel {

Q_LOGGING_CATEGORY(shellLog, "kadrel.shell")

Shell::Shell(QString programFolder, Clock &clock, Notifier &notifier, PowerControl &power, SecretBox &box)
    : m_folder(std::move(programFolder)), m_clock(clock), m_notifier(notifier), m_power(power),
      m_fields(componentTable()), m_secrets(box), m_storage(m_fields, m_secrets, m_folder),
      m_context{m_clock, m_notifier, m_fields, m_folder}
{
    m_mainWindow = std::make_unique<MainWindow>(m_fields);
    connect(m_mainWindow.get(), &MainWindow::closing, this, [this] {
        exiting();
        emit quitRequested();
    });
    m_mainWindow->bindButton(QStringLiteral("SCButton6"), [this] { exitProgram(); });
    m_mainWindow->bindButton(QStringLiteral("SCButton77"), [this] { exitProgram(); });
    bindSaveButtons();
}

Shell::~Shell() = default;

void Shell::bindSaveButtons()
{
    for (const char *name : {"SCButton10", "SCButton21", "SCButton23", "SCButton28", "SCButton35", "SCButton39",
                             "SCButton40", "SCButton42", "SCButton90", "SCButton13", "SCButton24", "SCButton107"})
        m_mainWindow->bindButton(QString::fromLatin1(name), [this] { exiting(); });
}

void Shell::initial()
{
    // Reading and applying run in one guard: the first unusable value stops
    // them, keeps what was applied and shows the damaged-settings message.
    const SettingsReadResult read = m_storage.readSettings();
    bool applyFailed = !read.ok;
    for (const QString &warning : read.warnings)
        m_notifier.error(warning);
    if (read.ok) {
        const QString player = m_fields.choice(key::PlayerChoice);
        if (player == QStringLiteral("Встроенный"))
            m_playerChoice = 0;
        else if (player == QLatin1String("BSPlayer"))
            m_playerChoice = 1;
        try {
            if (m_fields.isOn(key::LoadTranslation) && QFileInfo::exists(m_storage.languagePath()))
                m_storage.readLanguage();
            applySettingsToWindows();
        } catch (const Error &e) {
            qCWarning(shellLog).noquote() << "settings not applied:" << e.text();
            applyFailed = true;
        }
    } else {
        qCWarning(shellLog).noquote() << "settings not read:" << read.error
                                      << (read.failedLine ? QStringLiteral("at line %1").arg(read.failedLine) : QString());
    }
    if (applyFailed)
        m_notifier.message(QString::fromUtf8(damagedSettingsMessage));

    // The dispatcher's string slot 0 is the start string file.
    m_fields.setText(QStringLiteral("SCEdit68"), m_fields.text(key::StartStringFile));
}

void Shell::applySettingsToWindows()
{
    const int top = m_fields.integer(key::WindowTop);
    const int left = m_fields.integer(key::WindowLeft);
    QPoint place = m_mainWindow->pos();
    if (top > 0)
        place.setY(top);
    if (left > 0)
        place.setX(left);
    m_mainWindow->move(place);
}

void Shell::exiting()
{
    m_fields.setText(key::WindowTop, QString::number(m_mainWindow->y()));
    m_fields.setText(key::WindowLeft, QString::number(m_mainWindow->x()));
    try {
        m_storage.write();
    } catch (const Error &e) {
        m_notifier.message(e.text());
    }
}

void Shell::exitProgram()
{
    if (m_exited)
        return;
    m_exited = true;
    exiting();
    emit quitRequested();
}

void Shell::immediateStart()
{
}

void Shell::showMainWindow()
{
    m_mainWindow->showNormal();
    m_mainWindow->raise();
    m_mainWindow->activateWindow();
}

QString Shell::handleRequest(const QString &line)
{
    if (line == QLatin1String("ping"))
        return QStringLiteral("ok");
    if (line == QLatin1String("show")) {
        showMainWindow();
        return QStringLiteral("ok");
    }
    if (line == QLatin1String("close")) {
        // As if the operator closed the main window.
        QMetaObject::invokeMethod(m_mainWindow.get(), &QWidget::close, Qt::QueuedConnection);
        return QStringLiteral("ok");
    }
    return QStringLiteral("error unknown request");
}

} // namespace kadrel
