#pragma once

// The program: its windows and services, the start-up routine `Initial`, the
// settings writer `Exiting` and the ways out.

#include "app/main_window.h"
#include "app/protected_settings.h"
#include "app/settings_storage.h"
#include "common/notifier.h"

#include "common/clock.h"
#include "common/context.h"
#include "common/fields.h"
#include "platform/power_control.h"

#include <QObject>

#include <memory>

namespace kadrel {

class Shell : public QObject {
    Q_OBJECT
public:
    Shell(QString programFolder, Clock &clock, Notifier &notifier, PowerControl &power, SecretBox &box);
    ~Shell() override;

    Fields &fields() { return m_fields; }
    MainWindow &mainWindow() { return *m_mainWindow; }
    Context &context() { return m_context; }
    ProtectedSettings &secrets() { return m_secrets; }

    void initial();        // `Initial`
    void immediateStart(); // the start word "r"
    void exiting();        // `Exiting`: writes both files; reports a write failure
    void exitProgram();    // the exit buttons: save, close every window, end
    void showMainWindow(); // a second copy asked for it
    // One request line from the single-instance channel; returns the answer.
    QString handleRequest(const QString &line);

    int playerChoice() const { return m_playerChoice; }

signals:
    void quitRequested();

private:
    void bindSaveButtons();
    void applySettingsToWindows();

    QString m_folder;
    Clock &m_clock;
    Notifier &m_notifier;
    PowerControl &m_power;
    Fields m_fields;
    ProtectedSettings m_secrets;
    SettingsStorage m_storage;
    Context m_context;
    std::unique_ptr<MainWindow> m_mainWindow;
    bool m_exited = false;
    int m_playerChoice = 0; // 0 built-in player, 1 external player
};

} // namespace kadrel
