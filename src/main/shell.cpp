/*
 * Builds the whole program, wires its parts together and runs its start and its end. The
 * constructor creates and connects the parts; initial() then reads the settings, applies them to
 * the windows and starts the services. immediateStart() can set the dispatcher and the string
 * going. The exit buttons, the closing main window and the panel's exit meet in exitProgram(),
 * which saves once and emits quitRequested(). Parts that need each other are joined by setters or
 * by lambdas that look a member up only when called.
 */
#include "shell.h"

#include "screen_status_source.h"

#include "app/instance_channel.h"
#include "settings/component_table.h"
#include "settings/keys.h"
#include "common/error.h"
#include "common/text_file.h"
#include "dispatcher/dispatcher.h"
#include "dispatcher/dispatcher_pages.h"
#include "ticker/clock_face_window.h"
#include "ticker/clock_routine.h"
#include "ticker/icon_slots.h"
#include "ticker/icon_window.h"
#include "main/panel_dispatcher_link.h"
#include "main/panel_dispatcher_view.h"
#include "net/dial_link.h"
#include "net/fleet_sender.h"
#include "net/ftp_download.h"
#include "net/ftp_upload.h"
#include "net/net_pages.h"
#include "net/network_manager_dial_link.h"
#include "net/rss_reader.h"
#include "outputs/media_outputs.h"
#include "outputs/slide_show_page.h"
#include "panel/panel_wiring.h"
#include "platform/background_mute.h"
#include "platform/pulse_master_mute.h"
#include "ticker/display_protocol.h"
#include "ticker/html_export.h"
#include "ticker/running_string_control.h"
#include "ticker/running_string_pages.h"
#include "ticker/string_block.h"
#include "ticker/string_block_counts.h"
#include "ticker/ticker_font.h"
#include "ticker/ticker_engine.h"
#include "ticker/ticker_window.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLoggingCategory>

namespace kadrel {

Q_LOGGING_CATEGORY(shellLog, "kadrel.shell")

Shell::Shell(QString programFolder, Clock &clock, Notifier &notifier, Devices devices, SecretBox &box,
             const WebOutputsBuilder &webOutputs)
    : m_folder(std::move(programFolder)), m_notifier(notifier), m_fields(componentTable()), m_secrets(box),
      m_storage(m_fields, m_secrets, m_folder),
      m_remoteSettings(m_fields, [this] { m_storage.write(); }), m_context{clock, m_notifier, m_fields, m_folder,
                                                                           &m_stacking}
{
    // The windows in their creation order: main window, ticker, panel, icon, clock.
    m_mainWindow = std::make_unique<MainWindow>(m_fields);
    m_block = std::make_unique<StringBlock>();
    m_protocol = std::make_unique<DisplayProtocol>(m_context);
    m_clockRoutine = std::make_unique<ClockRoutine>(m_context, devices.power);
    m_iconSlots = std::make_unique<IconSlots>(m_fields);
    // The hooks capture this, not the panel, because m_panel is still null here. They must not be
    // called before the panel is made further down.
    TickerShellHooks hooks{
        .hideMainWindow = [this] { m_mainWindow->hide(); },
        .showPanel = [this] { m_panel->window().showPanel(); },
        .focusPanel = [this] { m_panel->window().focusPanel(); },
        .moveMainWindowToCorner = [this] { m_mainWindow->move(0, 0); },
    };
    m_tickerWindow = std::make_unique<TickerWindow>(m_context, *m_clockRoutine, hooks);
    m_engine = std::make_unique<TickerEngine>(m_context, *m_block, *m_protocol, *m_tickerWindow);
    // The engine and its window need each other: the window is made first, the engine gets it in
    // its constructor, and the window learns of the engine here.
    m_tickerWindow->setEngine(*m_engine);
    m_runningString = std::make_unique<RunningStringControl>(*m_engine, *m_block, *m_clockRoutine, *m_tickerWindow);

    // Made before the outputs and the panel, because they are given its output table.
    m_dispatcher = std::make_unique<Dispatcher>(m_context, devices.port, devices.speaker, m_runningString.get());
    m_pulseMute = std::make_unique<PulseMasterMute>();
    m_mute = std::make_unique<BackgroundMute>(*m_pulseMute, m_notifier);
    m_media = std::make_unique<MediaOutputs>(m_context, *m_mainWindow, m_dispatcher->outputs(), *m_mute);
    m_slides = std::make_unique<SlideShowPage>(m_context, *m_mainWindow, m_dispatcher->outputs());
    // An empty builder is allowed; m_webOutputs then stays null.
    if (webOutputs)
        m_webOutputs = webOutputs(m_context, *m_mainWindow, m_dispatcher->outputs());
    m_panelDispatcher = std::make_unique<PanelDispatcherLink>(*m_dispatcher, m_fields);
    // The running string control fills two of the links, once for each interface the panel wants.
    // The exit callback leads to the same exitProgram() as the buttons.
    m_panel = std::make_unique<PanelWiring>(m_context, *m_mainWindow, m_secrets,
                                            PanelLinks{*m_runningString, *m_panelDispatcher, *m_runningString,
                                                       m_dispatcher->outputs(), [this] { exitProgram(); }},
                                            QCoreApplication::applicationFilePath());

    m_iconWindow = std::make_unique<IconWindow>(m_context, *m_iconSlots, *m_tickerWindow);
    m_clockWindow = std::make_unique<ClockFaceWindow>(m_context, *m_clockRoutine, *m_tickerWindow);
    // The ticker window exists before its companions, which take it in their constructors, so it
    // is told of them afterwards.
    m_tickerWindow->setCompanions(*m_iconWindow, *m_clockWindow);
    m_panel->window().setStringWindows(m_tickerWindow.get(), m_clockWindow.get());

    m_dispatcherView = std::make_unique<PanelDispatcherView>(m_panel->window(), *m_mainWindow);
    // Set late because the view needs the panel's window, and the panel was itself built on the
    // dispatcher's link.
    m_dispatcher->setView(m_dispatcherView.get());

    m_pages = std::make_unique<RunningStringPages>(
        m_context, RunningStringParts{*m_mainWindow, *m_block, *m_engine, *m_tickerWindow, m_protocol->log(),
                                      *m_clockRoutine, *m_iconSlots, [this] { m_dispatcher->dispstart(); }});

    m_dispatcherPages = std::make_unique<DispatcherPages>(m_context, *m_mainWindow, *m_dispatcher);

    // Warns when a field takes a value the settings storage has a complaint about, at the change
    // and not first at the save.
    connect(&m_fields, &Fields::changed, this, [this](const QString &key) {
        if (const std::optional<QString> warning = m_storage.storabilityWarning(key))
            m_notifier.message(*warning);
    });
    m_rss = std::make_unique<RssReader>(m_context, *m_runningString);
    auto dialLink = std::make_unique<NetworkManagerDialLink>();
    // Set while the link is being built, before any transfer gets it, so an early refusal is
    // reported too.
    dialLink->onDialRefused = [this](const QString &text) { m_notifier.error(text); };
    m_dialLink = std::move(dialLink);
    m_ftpDownload = std::make_unique<FtpDownload>(m_context, *m_dialLink);
    // The upload is handed the HTML export as a callback, stamped with the context's clock at the
    // time of the export.
    m_ftpUpload = std::make_unique<FtpUpload>(m_context, *m_dialLink, *m_runningString,
                                              [this](const QString &source, const QString &target) {
                                                  htmlexport::FileStrToHtml(source, target, m_context.clock.now());
                                              });
    m_netPages = std::make_unique<NetPages>(m_context, *m_mainWindow,
                                            NetParts{*m_rss, *m_ftpDownload, *m_ftpUpload, *m_dialLink});
    // The ticker area is a callback, so a moved or resized window is seen at the next question.
    // frameGeometry() includes the window frame.
    m_screenStatus = std::make_unique<ScreenStatusSource>(m_context, *m_panelDispatcher, *m_runningString,
                                                          [this] { return m_tickerWindow->frameGeometry(); });
    // Connected before initial() and immediateStart() set the dispatcher going, so the lines they
    // start reach the status.
    connect(m_dispatcher.get(), &Dispatcher::lineOnAir, m_screenStatus.get(), &ScreenStatusSource::lineOnAir);
    connect(m_dispatcher.get(), &Dispatcher::lineOffAir, m_screenStatus.get(), &ScreenStatusSource::lineOffAir);
    // The sender gets callbacks and not a snapshot, so the state and area it asks for are those of
    // that moment.
    m_fleetSender = std::make_unique<FleetSender>(
        m_context, *m_ftpUpload, [this] { return m_screenStatus->state(); },
        [this] { return m_screenStatus->outputsArea(); });

    connect(m_mainWindow.get(), &MainWindow::closing, this, [this] { exitProgram(); });
    for (const char *name : key::ExitButtons)
        m_mainWindow->bindButton(QString::fromLatin1(name), [this] { exitProgram(); });
    for (const char *name : key::SaveSettingsButtons)
        m_mainWindow->bindButton(QString::fromLatin1(name), [this] { saveSettings(); });
}

// Defaulted here and not in the header, where the members' classes are only declared: unique_ptr
// needs the complete types to delete them.
Shell::~Shell() = default;

void Shell::initial()
{
    // Reading and applying run in one guard: the first unusable value stops
    // them, keeps what was applied and shows the damaged-settings message.
    const SettingsReadResult read = m_storage.readSettings();
    // A failed read and a failed apply share this flag, so the operator sees the damaged-settings
    // message once, whichever happened.
    bool applyFailed = !read.ok;
    for (const QString &warning : read.warnings)
        m_notifier.error(warning);
    if (read.ok) {
        try {
            // The language file is read only when switched on and present. It sits inside the try,
            // so an Error from it also keeps the settings from the windows.
            if (m_fields.isOn(key::LoadTranslation) && QFileInfo::exists(m_storage.languagePath()))
                m_storage.readLanguage();
            applySettingsToWindows();
        } catch (const Error &e) {
            qCWarning(shellLog).noquote() << "settings not applied:" << e.text();
            applyFailed = true;
        }
    } else {
        // Nothing is applied: the string keeps the fields' built-in look until a save and restart.
        tickerfont::keepBuiltInLook(m_fields);
        // The line number is added only when it is not zero.
        qCWarning(shellLog).noquote() << "settings not read:" << read.error
                                      << (read.failedLine ? QStringLiteral("at line %1").arg(read.failedLine)
                                                          : QString());
    }
    if (applyFailed)
        m_notifier.message(QString::fromUtf8(damagedSettingsMessage));
    // Records a run that died left in the protocol journal are written out before any new one.
    m_protocol->recoverJournal();

    StringBlockCounts(*m_block, m_fields).show(); // the counts read from the file are stale
    // The services start even after a failed read or apply, on whatever the fields hold by then.
    m_dispatcher->startUp();
    m_rss->startAtProgramStart();
    m_ftpDownload->connection().startAtProgramStart();
    m_ftpUpload->connection().startAtProgramStart();
    m_fleetSender->startAtProgramStart();
    // The panel's language file (after the settings: it depends on them),
    // the first phrase of a new installation, the closed setting pages.
    m_panel->initial();
}

// The first Error thrown here leaves the later steps undone; initial() catches it and reports it.
void Shell::applySettingsToWindows()
{
    m_mainWindow->placeFromSettings();
    m_panel->applySettings();
    m_pages->applySettings();
    m_tickerWindow->applySettings();
}

// The failures differ in weight: an unreadable start string file returns false before the
// dispatcher or the string starts, while a string that cannot be laid out is reported and still
// returns true.
bool Shell::immediateStart()
{
    try {
        // Without a start string file the string shows the block it holds (the built-in sample at first).
        if (const QString startFile = m_fields.text(key::StartStringFile); !startFile.isEmpty())
            m_engine->LoadStrFile(startFile);
    } catch (const Error &e) {
        qCWarning(shellLog).noquote() << "immediate start:" << e.text();
        return false;
    }
    if (m_fields.isOn(key::DispatcherOn))
        m_dispatcher->dispstart();
    try {
        m_engine->StartTicker();
    } catch (const Error &e) {
        // A layout value that is not a number: the start-up goes on without
        // the string (its running flag cleared), and the operator is told where to look.
        qCWarning(shellLog).noquote() << "immediate start: the ticker cannot be laid out:" << e.text();
        m_notifier.message(QString::fromUtf8(damagedSettingsMessage));
    }
    return true;
}

// The panel's part and the window placement are stored before the write, so that the file can hold
// them. A failed write is shown to the operator and goes no further, which lets exitProgram()
// carry on to the end.
void Shell::saveSettings()
{
    m_panel->exiting();
    m_mainWindow->storePlacement();
    try {
        m_storage.write();
        qCInfo(shellLog).noquote() << "settings written to" << m_storage.settingsPath();
    } catch (const Error &e) {
        m_notifier.message(e.text());
    }
}

void Shell::exitProgram()
{
    // The files are written once; a later way out only asks for the end again.
    if (!m_exited) {
        // Set before the work, so a call that comes back in while the files are written or windows
        // close skips straight to the quit signal.
        m_exited = true;
        // The protocol first: its flush names the last protocol file, which the settings keep.
        m_protocol->flushAtExit();
        saveSettings();
        m_engine->setRunning(false);
        m_media->closeWindows();
    }
    // Emitted on each call, the first and the repeated ones alike.
    emit quitRequested();
}

// showNormal() brings back a minimised or hidden window; raising and activating then put it in
// front and ask for the focus.
void Shell::showMainWindow()
{
    m_mainWindow->showNormal();
    m_mainWindow->raise();
    m_mainWindow->activateWindow();
}

// The actions capture this, so the channel must not call them once the shell is gone.
void Shell::serve(InstanceChannel &channel)
{
    channel.setVerbAction(InstanceChannel::Verb::Show, [this] { showMainWindow(); });
    // As if the operator closed the main window.
    channel.setVerbAction(InstanceChannel::Verb::Close, [this] {
        // Queued, so the window closes on a later turn of the event loop, after this action has
        // returned to the channel. Its closing signal then leads to exitProgram().
        QMetaObject::invokeMethod(m_mainWindow.get(), &QWidget::close, Qt::QueuedConnection);
    });
    channel.setHandler([this](const QString &line) {
        // The settings requests get the first look. An empty optional means the line is not
        // theirs, and the panel answers it.
        if (std::optional<QString> answer = m_remoteSettings.handle(line))
            return *answer;
        return m_panel->handleRequest(line);
    });
}

} // namespace kadrel
