#pragma once

// The program: its windows and services in creation order, the start-up
// routine `Initial`, the settings writer `Exiting` (saveSettings) and the ways out.

#include "app/main_window.h"
#include "app/protected_settings.h"
#include "app/remote_settings.h"
#include "app/settings_storage.h"

#include "common/clock.h"
#include "common/context.h"
#include "settings/fields.h"
#include "common/notifier.h"
#include "platform/power_control.h"
#include "platform/x11_stacking.h"

#include <QObject>
#include <QSet>

#include <functional>
#include <memory>

namespace kadrel {

class ClockFaceWindow;
class ClockRoutine;
class DialLink;
class DisplayProtocol;
class Dispatcher;
class DispatcherPages;
class FleetSender;
class IconSlots;
class InstanceChannel;
class FtpDownload;
class FtpUpload;
class IconWindow;
class MediaOutputs;
class BackgroundMute;
class PulseMasterMute;
class SlideShowPage;
class NetPages;
class OutputTable;
class PanelDispatcherLink;
class PanelDispatcherView;
class PanelWiring;
class ParallelPort;
class RssReader;
class RunningStringControl;
class RunningStringPages;
class ScreenStatusSource;
class Speaker;
class StringBlock;
class TickerEngine;
class TickerWindow;

// The Linux services the program reaches; tests pass fakes.
struct Devices {
    PowerControl &power;
    ParallelPort &port;
    Speaker &speaker;
};

// Builds the outputs whose engine only the program links (the web and Flash
// windows on Qt WebEngine), in their place among the other outputs; a shell
// built without them leaves "w" and "f" unconnected.
using WebOutputsBuilder = std::function<std::unique_ptr<QObject>(Context &, MainWindow &, OutputTable &)>;

class Shell : public QObject {
    Q_OBJECT
public:
    Shell(QString programFolder, Clock &clock, Notifier &notifier, Devices devices, SecretBox &box,
          const WebOutputsBuilder &webOutputs = {});
    ~Shell() override;

    Fields &fields() { return m_fields; }
    Context &context() { return m_context; }
    ProtectedSettings &secrets() { return m_secrets; }
    MainWindow &mainWindow() { return *m_mainWindow; }
    TickerEngine &engine() { return *m_engine; }
    TickerWindow &tickerWindow() { return *m_tickerWindow; }
    Dispatcher &dispatcher() { return *m_dispatcher; }
    ScreenStatusSource &screenStatus() { return *m_screenStatus; }
    PanelWiring &panel() { return *m_panel; }
    StringBlock &block() { return *m_block; }
    RssReader &rss() { return *m_rss; }
    FtpDownload &ftpDownload() { return *m_ftpDownload; }
    FtpUpload &ftpUpload() { return *m_ftpUpload; }
    FleetSender &fleetSender() { return *m_fleetSender; }

    void initial(); // `Initial`
    // The start word "r": the start string file, the dispatcher, then the
    // running string at once. False when the start string file cannot be read
    // (the program then ends with its message).
    bool immediateStart();
    // `Exiting`: both settings files and the panel's files; reports a write failure.
    void saveSettings();
    // Every way out (exit buttons, the panel's exit, signals, the session
    // ending): the protocol records not yet written, `Exiting`, then the end.
    void exitProgram();
    void showMainWindow(); // a second copy asked for it
    // Answers the single-instance channel: its verbs "show" and "close", then
    // kadrelctl's settings requests and the panel's remote control.
    void serve(InstanceChannel &channel);

signals:
    void quitRequested();

private:
    void applySettingsToWindows();

    QString m_folder;
    Notifier &m_notifier;
    Fields m_fields;
    ProtectedSettings m_secrets;
    SettingsStorage m_storage;
    RemoteSettings m_remoteSettings; // kadrelctl's settings changes, written at once
    X11Stacking m_stacking;          // before every window, which it keeps in order
    Context m_context;
    // Each member is declared after what its constructor is given, so
    // teardown (the reverse order) takes every user away before what it uses.
    // They are created in this order too, but for the icon and clock windows:
    // made after the panel, as the program has always made its windows, and
    // declared beside the ticker window they accompany, so they outlive the
    // engine that drives it. What is handed over later (the ticker window's
    // engine and companions, the panel's string windows, the dispatcher's
    // view) may go before its holder, which must not use it in its destructor.
    std::unique_ptr<MainWindow> m_mainWindow;
    std::unique_ptr<StringBlock> m_block;
    std::unique_ptr<DisplayProtocol> m_protocol;
    std::unique_ptr<ClockRoutine> m_clockRoutine;
    std::unique_ptr<IconSlots> m_iconSlots;
    std::unique_ptr<TickerWindow> m_tickerWindow;
    std::unique_ptr<IconWindow> m_iconWindow;
    std::unique_ptr<ClockFaceWindow> m_clockWindow;
    std::unique_ptr<TickerEngine> m_engine;
    std::unique_ptr<RunningStringControl> m_runningString; // what the dispatcher, the panel and the net call
    std::unique_ptr<Dispatcher> m_dispatcher;
    std::unique_ptr<PulseMasterMute> m_pulseMute; // the sound's mute, switched by the broadcast
    std::unique_ptr<BackgroundMute> m_mute;
    std::unique_ptr<MediaOutputs> m_media;
    std::unique_ptr<SlideShowPage> m_slides;
    std::unique_ptr<QObject> m_webOutputs;
    std::unique_ptr<PanelDispatcherLink> m_panelDispatcher;
    std::unique_ptr<PanelWiring> m_panel;
    std::unique_ptr<PanelDispatcherView> m_dispatcherView;
    std::unique_ptr<RunningStringPages> m_pages;
    std::unique_ptr<DispatcherPages> m_dispatcherPages;
    std::unique_ptr<RssReader> m_rss;
    std::unique_ptr<DialLink> m_dialLink;
    std::unique_ptr<FtpDownload> m_ftpDownload;
    std::unique_ptr<FtpUpload> m_ftpUpload;
    std::unique_ptr<NetPages> m_netPages;
    std::unique_ptr<ScreenStatusSource> m_screenStatus;
    std::unique_ptr<FleetSender> m_fleetSender;
    bool m_exited = false;
};

} // namespace kadrel
