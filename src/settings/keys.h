#pragma once

// Readable names for the component keys. The key strings are frozen: they are
// the keys of "kadrel.cfg" and the widgets' object names. Never rename one.

#include "typed_key.h"

namespace kadrel::key {

// ---- Application shell, settings file, language file
inline constexpr IntKey WindowTop{"SCEdit94"};            // main window top, px
inline constexpr IntKey WindowLeft{"SCEdit96"};           // main window left, px
inline constexpr IntKey PanelTop{"SCEdit97"};             // control panel top, px
inline constexpr IntKey PanelLeft{"SCEdit98"};            // control panel left, px
inline constexpr BoolKey LoadTranslation{"SCCheckbox28"}; // apply kadrel_lang.cfg at start
inline constexpr ChoiceKey PlayerChoice{"ComboBox2"};     // "Встроенный" / "BSPlayer"
inline constexpr TextKey FtpReceivePassword{"SCEdit76"};
inline constexpr TextKey FtpSendPassword{"SCEdit92"};
inline constexpr TextKey AdminPassword{"SCEdit104"};      // stored as a password hash
inline constexpr TextKey AdminPasswordEntry{"SCEdit102"}; // login entry; never stored
inline constexpr ComponentKey ExitButtons[] = {ComponentKey{"SCButton6"},
                                               ComponentKey{"SCButton77"}}; // "Выход из программы"
// "Сохранить настройки" on each settings page, "Перезаписать  файл конфигурации" on the network pages.
inline constexpr ComponentKey SaveSettingsButtons[] = {
    ComponentKey{"SCButton10"}, ComponentKey{"SCButton21"}, ComponentKey{"SCButton23"}, ComponentKey{"SCButton28"},
    ComponentKey{"SCButton35"}, ComponentKey{"SCButton39"}, ComponentKey{"SCButton40"}, ComponentKey{"SCButton42"},
    ComponentKey{"SCButton90"}, ComponentKey{"SCButton13"}, ComponentKey{"SCButton24"}, ComponentKey{"SCButton107"}};

// ---- Running string (string block, engine, window, tariffs, protocol)
inline constexpr TextKey StartStringFile{"SCEdit5"};
inline constexpr NumberKey TickerPauseMs{"SpinEdit1"};
inline constexpr NumberKey TickerStepPx{"SpinEdit2"};
inline constexpr NumberKey LetterGapPx{"SpinEdit14"};
inline constexpr NumberKey OutlineWidthPx{"SpinEdit13"};
inline constexpr ColourKey OutlineColour{"SCEdit19"};
inline constexpr ColourKey BackgroundColour{"SCEdit13"};
inline constexpr ColourKey FontColour{"SCEdit21"};
inline constexpr TextKey FontName{"SCEdit6"};
inline constexpr IntKey FontSizePt{"SCEdit18"};
inline constexpr IntKey FontStyle{"SCEdit48"};
inline constexpr TextKey FontSample{"SCEdit47"};
inline constexpr TextKey FontStyleName{"SCEdit87"};
inline constexpr BoolKey FineTiming{"SCCheckbox18"};
inline constexpr BoolKey ReloadBlockEachPass{"SCCheckbox29"};
inline constexpr TextKey TextLineCount{"SCEdit12"};
inline constexpr TextKey IndexLineCount{"SCEdit14"};
inline constexpr TextKey TariffLineCount{"SCEdit15"};
inline constexpr IntKey TickerWidthPx{"SCEdit77"};          // ticker window width, px
inline constexpr IntKey StopHoldMs{"SCEdit3"};              // short stop length, ms
inline constexpr TextKey StopMarker{"SCEdit79"};            // text that marks the stop place
inline constexpr NumberKey StopPointPx{"SpinEdit16"};       // stop point from the window's left edge, px
inline constexpr ColourKey TemporaryColour{"SCEdit81"};     // colour tariff, 0x00BBGGRR
inline constexpr NumberKey TemporaryPauseMs{"SpinEdit15"};  // slow-down tariff pause, ms
inline constexpr TextKey TemporaryFontName{"SCEdit82"};     // font tariff
inline constexpr IntKey TemporaryFontSizePt{"SCEdit85"};    // font tariff size, pt
inline constexpr BoolKey ProtocolVisible{"SCCheckbox21"};   // show the protocol list
inline constexpr BoolKey ProtocolWriting{"SCCheckbox22"};   // write protocol files periodically
inline constexpr NumberKey ProtocolPeriodMin{"SpinEdit43"}; // protocol writing period, minutes
inline constexpr TextKey ProtocolFolder{"SCEdit103"};       // folder of the protocol files
inline constexpr TextKey ProtocolFile{"SCEdit88"};          // path of the last protocol file
// The running-string page and the string's settings page (windows side).
inline constexpr ComponentKey TextList{"Memo1"};         // text lines of the block
inline constexpr ComponentKey IndexList{"Memoindex"};    // index lines of the block
inline constexpr ComponentKey TariffList{"Memotarif"};   // tariff lines of the block
inline constexpr ComponentKey ProtocolList{"MemoLog"};   // the protocol records not yet written
inline constexpr ComponentKey LoadProgressBar{"pb1"};    // progress of loading a string file
inline constexpr ComponentKey LineCountLabel{"Label10"}; // "Количество строк в блоке"
inline constexpr ComponentKey OpenStringButton{"SCButton1"};
inline constexpr ComponentKey SaveStringButton{"SCButton2"};
inline constexpr ComponentKey StartStringButton{"SCButton3"};
inline constexpr ComponentKey FontButton{"SCButton7"};
inline constexpr ComponentKey OutlineColourButton{"SCButton8"};
inline constexpr ComponentKey BackgroundButton{"SCButton9"};
inline constexpr ComponentKey OpenStringDialog{"OpenDialog1"};
inline constexpr ComponentKey SaveStringDialog{"SaveDialog1"};

// ---- Dispatcher
inline constexpr BoolKey DispatcherOn{"SCCheckBox6"};
inline constexpr TextKey CurrentPlanLine{"SCEdit10"};
inline constexpr TextKey PlanFilePath{"SCEditn10"};      // plan-file path; a text starting with "Ф" is the placeholder
inline constexpr BoolKey LoadPlanFile{"SCCheckbox19"};   // start button and restart load the plan-file
inline constexpr BoolKey AutoUpdatePlan{"SCCheckBox23"}; // reload before each search, wait for update at the end
inline constexpr NumberKey UpdateWaitSeconds{"SpinEdit5"}; // period of waiting for update, s
inline constexpr TextKey NextStartType{"SCEdit101"};       // type code of the armed line, "FU" while waiting
inline constexpr ComponentKey DispatcherStatus{"Label98"}; // status label; its caption is the text
inline constexpr TextKey MediaSlot{"SCEditn1"};            // slot digit of the current clip/show/page
inline constexpr TextKey MediaStartedAt{"SCEditn8"};
inline constexpr TextKey MediaDuration{"SCEditn2"}; // hh:mm:ss
inline constexpr TextKey MediaStopTime{"SCEditn3"}; // hh:mm:ss
inline constexpr TextKey StringSlot{"SCEditn4"};    // slot digit of the current string
inline constexpr TextKey StringStartedAt{"SCEditn9"};
inline constexpr TextKey StringDuration{"SCEditn5"}; // hh:mm:ss
inline constexpr TextKey StringStopTime{"SCEditn6"}; // hh:mm:ss
// String file slots 1..9, then slot 10 (slot digit "0").
inline constexpr TextKey StringFileSlots[10] = {
    TextKey{"SCEdit59"}, TextKey{"SCEdit60"}, TextKey{"SCEdit61"}, TextKey{"SCEdit62"}, TextKey{"SCEdit63"},
    TextKey{"SCEdit64"}, TextKey{"SCEdit65"}, TextKey{"SCEdit66"}, TextKey{"SCEdit67"}, TextKey{"SCEdit68"}};
inline constexpr BoolKey MuteDuringBroadcast{"SCCheckbox25"};
inline constexpr BoolKey StringStartBeep{"SCCheckBox4"};
inline constexpr BoolKey StringStopBeep{"SCCheckBox5"};
inline constexpr BoolKey StringPortControl{"SCCheckBox2"}; // pin change at string start and stop
inline constexpr NumberKey StringTestPin{"SpinEdit9"};     // pin of the string group's pin test, 2..9
inline constexpr BoolKey ClipStartBeep{"SCCheckBox1"};     // clip and slide-show start tone
inline constexpr BoolKey ClipStopBeep{"SCCheckBox3"};
inline constexpr BoolKey ClipPortControl{"SCCheckBox8"}; // pin change at clip start/stop and slide-show start
inline constexpr NumberKey SignalPin{"SpinEdit10"};      // pin every dispatcher signal switches, 2..9
inline constexpr IntKey StringStartToneHz{"SCEdit69"};   // test click only
inline constexpr IntKey StringStopToneHz{"SCEdit70"};    // test click only
inline constexpr IntKey StartToneHz{"SCEdit71"};         // every start tone
inline constexpr IntKey StopToneHz{"SCEdit72"};          // every stop tone
inline constexpr IntKey ToneLengthMs{"SCEdit73"};
inline constexpr IntKey SlideStartToneHz{"SCEdit7"};       // test click plays StartToneHz
inline constexpr IntKey SlideStopToneHz{"SCEdit42"};       // test click plays StopToneHz
inline constexpr BoolKey AllowPortControl{"SCCheckBox26"}; // gates every parallel-port access
// Timers of the dispatcher (component names, used as timer names).
inline constexpr ComponentKey StartTimer{"Timer1start"};
inline constexpr ComponentKey StringStopTimer{"Timer1stops"};
inline constexpr ComponentKey ClipStopTimer{"Timer1stopk"};
inline constexpr ComponentKey PlayerStopTimer{"TimerStopB"};
inline constexpr ComponentKey SlideShowStopTimer{"TimerStopPPT"};
inline constexpr ComponentKey FlashStopTimer{"Timer1StopF"};
inline constexpr ComponentKey WebStopTimer{"Timer1stopw"};
inline constexpr ComponentKey BroadcastStopTimer{"Timerstoptt"};

// ---- Output rectangles, desktop px
inline constexpr NumberKey ClipLeftPx{"SpinEdit19"};
inline constexpr NumberKey ClipWidthPx{"SpinEdit20"};
inline constexpr NumberKey ClipTopPx{"SpinEdit21"};
inline constexpr NumberKey ClipHeightPx{"SpinEdit22"};
inline constexpr NumberKey SlideShowLeftPx{"SpinEdit26"};
inline constexpr NumberKey SlideShowWidthPx{"SpinEdit27"};
inline constexpr NumberKey SlideShowTopPx{"SpinEdit28"};
inline constexpr NumberKey SlideShowHeightPx{"SpinEdit29"};
inline constexpr NumberKey FlashLeftPx{"SpinEdit45"};
inline constexpr NumberKey FlashWidthPx{"SpinEdit46"};
inline constexpr NumberKey FlashTopPx{"SpinEdit47"};
inline constexpr NumberKey FlashHeightPx{"SpinEdit48"};
inline constexpr IntKey WebTopPx{"SCEdit38"};
inline constexpr IntKey WebLeftPx{"SCEdit39"};
inline constexpr IntKey WebWidthPx{"SCEdit44"};
inline constexpr IntKey WebHeightPx{"SCEdit46"};
inline constexpr NumberKey BroadcastLeftPx{"SpinEdit53"};
inline constexpr NumberKey BroadcastWidthPx{"SpinEdit54"};
inline constexpr NumberKey BroadcastTopPx{"SpinEdit55"};
inline constexpr NumberKey BroadcastHeightPx{"SpinEdit56"};
inline constexpr TextKey ParallelPortDevice{"SCEdit106"}; // ppdev device file of LPT1; empty = /dev/parport0
// The dispatcher's pages on the main window (windows side).
inline constexpr ComponentKey CurrentPlanList{"Memon1"}; // the plan list, "Текущее расписание"
inline constexpr ComponentKey DispatcherStart{"SCButton43"};
inline constexpr ComponentKey DispatcherStop{"SCButton44"};
inline constexpr ComponentKey ChoosePlanFileButton{"SCButton37"};
inline constexpr ComponentKey HideMainWindowButton{"SCButton50"};
inline constexpr ComponentKey ExplainDispatcherButton{"SCButton33"};
inline constexpr ComponentKey PlannerList{"Memo3"};
inline constexpr TextKey PlannerHelpText{"Memo4"}; // its text is the table's default
inline constexpr ComponentKey PlannerLineEditor{"MaskEdit5"};
inline constexpr ComponentKey PlannerTemplateDate{"DateTimePicker4"};
inline constexpr ComponentKey PlannerAddButton{"SCButton54"};
inline constexpr ComponentKey PlannerOpenButton{"SCButton52"};
inline constexpr ComponentKey PlannerSaveButton{"SCButton53"};
inline constexpr ComponentKey PlannerHelpButton{"SCButton81"};
inline constexpr ComponentKey RedateFrom{"DateTimePicker1"};
inline constexpr ComponentKey RedateTo{"DateTimePicker2"};
inline constexpr ComponentKey RedateButton{"SCButton20"};
inline constexpr ComponentKey StringPinOnButton{"SCButton46"}; // pin test of StringTestPin
inline constexpr ComponentKey StringPinOffButton{"SCButton47"};
inline constexpr ComponentKey ClipPinOnButton{"SCButton48"}; // pin test of SignalPin
inline constexpr ComponentKey ClipPinOffButton{"SCButton49"};
inline constexpr ComponentKey PlanFileDialog{"OpenDialog2"};   // plan-file choice and the planner's open
inline constexpr ComponentKey StringSlotDialog{"OpenDialog3"}; // a string file slot's file
inline constexpr ComponentKey PlanSaveDialog{"SaveDialog2"};   // the planner's save

// ---- Operator panel and accessories
inline constexpr BoolKey ClockVisible{"SCCheckbox7"};
inline constexpr TextKey ClockText{"SCEdit41"};
inline constexpr IntKey TickerTopPx{"SCEdit43"};           // ticker window top, px
inline constexpr IntKey TickerLeftPx{"SCEdit45"};          // ticker window left, px
inline constexpr BoolKey TickerTransparent{"SCCheckBox9"}; // colour key: background pixels not drawn
inline constexpr BoolKey OnTopControl{"SCCheckbox30"};     // TimerStrOver brings the string to the front
inline constexpr NumberKey OnTopPeriodSec{"SpinEdit4"};    // TimerStrOver period, s
inline constexpr IntKey ClockTopPx{"SCEdit16"};            // clock window top, px
inline constexpr IntKey ClockLeftFromTickerPx{"SCEdit17"}; // clock window left minus ticker left, px
inline constexpr IntKey ClockFontReductionPt{"SCEdit40"};  // clock font = string font minus this, pt
inline constexpr IntKey ClockFontSizePt{"SCEdit80"};       // resulting clock font size, pt
inline constexpr ComponentKey ClockLabel{"Label65"};       // clock measuring label
inline constexpr TextKey CurrentTime{"SCEditn7"};          // "hh:mm:ss", written once a second
inline constexpr BoolKey PowerOffOn{"SCCheckBox14"};       // daily power-off
inline constexpr TextKey PowerOffTime{"SCEdit78"};         // "hh:mm:ss"
inline constexpr IntKey IconTopPx{"SCEdit27"};             // icon window top, px
inline constexpr IntKey IconLeftFromTickerPx{"SCEdit28"};  // icon window left minus ticker left, px
inline constexpr IntKey IconHeightPx{"SCEdit29"};
inline constexpr IntKey IconWidthPx{"SCEdit30"};
inline constexpr ComponentKey IconHintLabel{"Label181"}; // the "!" beside the icon geometry
inline constexpr ComponentKey IconFileDialog{"OpenPictureDialog1"};
// Icon files 0..9; a single space is no file.
inline constexpr TextKey IconFiles[10] = {
    TextKey{"SCEdit22"}, TextKey{"SCEdit23"}, TextKey{"SCEdit24"}, TextKey{"SCEdit25"}, TextKey{"SCEdit26"},
    TextKey{"SCEdit31"}, TextKey{"SCEdit32"}, TextKey{"SCEdit33"}, TextKey{"SCEdit34"}, TextKey{"SCEdit35"}};
// Timers (component names, used as timer names).
inline constexpr ComponentKey ClockTimer{"Timer1"};
inline constexpr ComponentKey OnTopTimer{"TimerStrOver"};
// Control panel, administrator access, autostart and help (main window side).
inline constexpr ComponentKey ShowPanelButton{"SCButton22"}; // "Показать панель управления " (string page)
inline constexpr ComponentKey ShowPanelDispatcherButton{"SCButton55"}; // the same on the dispatcher page
inline constexpr ComponentKey HideToTrayButton{"SCButton85"};          // "Свернуть"
inline constexpr ComponentKey DispatcherPage{"TabSheet13"};            // "Диспетчер"
inline constexpr BoolKey CloseSettingsPages{"SCCheckBoxpc1"};          // closed access: hides SettingsPageSet
inline constexpr BoolKey CloseDispatcherPages{"SCCheckBoxpc2"};        // hides DispatcherPageSet
inline constexpr BoolKey CloseFtpPages{"SCCheckBoxpc3"};               // hides FtpPageSet
inline constexpr BoolKey CloseInternetPages{"SCCheckBoxpc5"};          // hides InternetPageSet
inline constexpr ComponentKey SettingsPageSet{"PageControl2"};         // inside the tab "Настройки"
inline constexpr ComponentKey DispatcherPageSet{"PageControl3"};       // inside "ЦУП"
inline constexpr ComponentKey FtpPageSet{"PageControl4"};              // inside "FTP"
inline constexpr ComponentKey MediaPageSet{"PageControl5"};            // inside "Настройки", never closed
inline constexpr ComponentKey InternetPageSet{"PageControl7"};         // inside "Интернет"
inline constexpr ComponentKey AdminLoginButton{"SCButton92"};          // "Вход админа"
inline constexpr ComponentKey AutostartButton{"SCButton4"};            // writes the autostart entry
inline constexpr ComponentKey HelpButton{"SCButton5"};                 // the support notice
inline constexpr TextKey ReservedField{"SCEdit37"};                    // kept in the file, read by nothing
// Address of the support site in the help notice.
inline constexpr TextKey SupportAddress{"SCEdit105"};
// Off: while the public windows show, the screen saver, DPMS and the session's blanking are held off.
inline constexpr BoolKey LeaveBlankingAlone{"SCCheckbox35"};

// ---- Media outputs: clip window, external player, capture broadcast
// Media file slots 1..9, then slot 10 (slot digit "0"); types k, b, f, p.
inline constexpr TextKey MediaFileSlots[10] = {
    TextKey{"SCEdit49"}, TextKey{"SCEdit50"}, TextKey{"SCEdit51"}, TextKey{"SCEdit52"}, TextKey{"SCEdit53"},
    TextKey{"SCEdit54"}, TextKey{"SCEdit55"}, TextKey{"SCEdit56"}, TextKey{"SCEdit57"}, TextKey{"SCEdit58"}};
inline constexpr ComponentKey MediaSlotDialog{"OpenDialog11"};
inline constexpr ChoiceKey GraphModeChoice{"ComboBox5"}; // "gmCapture" / "gmDVD" / "gmNormal"
inline constexpr TextKey TrialFile{"SCEdit2"};           // trial-run file; also the file handed to the player
inline constexpr ComponentKey TrialFileDialog{"OpenDialog5"};
inline constexpr ComponentKey TrialChooseButton{"SCButton25"};
inline constexpr ComponentKey TrialLoadButton{"SCButton27"};
inline constexpr ComponentKey TrialPauseButton{"SCButton30"};
inline constexpr ComponentKey TrialPlayButton{"SCButton31"};
inline constexpr ComponentKey TrialRestartButton{"SCButton74"};
inline constexpr ComponentKey TrialCloseButton{"SCButton32"};
inline constexpr TextKey PlayerProgram{"SCEdit9"}; // the external player's program
inline constexpr ComponentKey PlayerProgramDialog{"OpenDialog9"};
inline constexpr NumberKey PlayerWaitMs{"SpinEdit34"};           // time spent waiting for the player, ms
inline constexpr ComponentKey PlayerHandedOverLabel{"Label202"}; // "Played"
inline constexpr ComponentKey PlayerHandOverTimer{"Timer3"};
inline constexpr ChoiceKey WindowListChoice{"ComboBox4"}; // top-level windows, for reference only
inline constexpr ChoiceKey CaptureDevicePicker{"ComboBox3"};
inline constexpr TextKey CaptureDeviceName{"SCEdit100"};
inline constexpr ComponentKey CaptureListButton{"SCButton75"};
inline constexpr ComponentKey CaptureStartButton{"SCButton63"};
inline constexpr ComponentKey CaptureStopButton{"SCButton26"};
inline constexpr ComponentKey SoundOnButton{"SCButton51"};
inline constexpr ComponentKey SoundOffButton{"SCButton84"};

// ---- Flash window, slide show, web window
inline constexpr TextKey FlashManualMovie{"SCEdit99"};        // movie of the manual starts
inline constexpr BoolKey FlashNetworkAllowed{"SCCheckbox31"}; // a movie may reach the network
inline constexpr ComponentKey FlashChooseButton{"SCButton87"};
inline constexpr ComponentKey FlashPlayButton{"SCButton86"}; // manual play, window moved last
inline constexpr ComponentKey FlashCloseButton{"SCButton83"};
inline constexpr ComponentKey FlashToolbarButton{"SCButton88"}; // main tool bar; manual play, window moved first
inline constexpr ComponentKey FlashMovieDialog{"OpenDialog15"};
inline constexpr BoolKey SlideShowDirectOutput{"SCCheckbox27"}; // output to the second monitor
inline constexpr ChoiceKey OfficeVersion{"ComboBox1"};          // "11.0" / "12.0" / "10.0"
inline constexpr TextKey SlideShowFile{"SCEdit1"};              // the manual start's file (or slot digit)
inline constexpr ComponentKey SlideShowDialog{"OpenDialog4"};
inline constexpr ComponentKey SlideShowChooseButton{"SCButton17"};
inline constexpr ComponentKey SlideShowStartButton{"SCButton18"};
inline constexpr ComponentKey SlideShowDirectOnButton{"SCButton16"};
inline constexpr ComponentKey SlideShowDirectOffButton{"SCButton19"};
inline constexpr ComponentKey SlideShowResultLabel{"Label133"}; // total advance time and slide count of the last start
inline constexpr ComponentKey SlideShowLengthTimer{"Timer_ppt"};
// Web addresses 1..9, then 10 (digit "0"): the "Сегодня" and "Завтра" columns.
inline constexpr TextKey WebTodayAddresses[10] = {
    TextKey{"SCEdit1w1"}, TextKey{"SCEdit1w2"}, TextKey{"SCEdit1w3"}, TextKey{"SCEdit1w4"}, TextKey{"SCEdit1w5"},
    TextKey{"SCEdit1w6"}, TextKey{"SCEdit1w7"}, TextKey{"SCEdit1w8"}, TextKey{"SCEdit1w9"}, TextKey{"SCEdit1w0"}};
inline constexpr TextKey WebTomorrowAddresses[10] = {
    TextKey{"SCEdit2w1"}, TextKey{"SCEdit2w2"}, TextKey{"SCEdit2w3"}, TextKey{"SCEdit2w4"}, TextKey{"SCEdit2w5"},
    TextKey{"SCEdit2w6"}, TextKey{"SCEdit2w7"}, TextKey{"SCEdit2w8"}, TextKey{"SCEdit2w9"}, TextKey{"SCEdit2w0"}};
inline constexpr NumberKey WebTestNumber{"SpinEdit40"};    // address the test button opens, 0..9
inline constexpr IntKey WebPanelHeightPx{"SCEdit74"};      // height of each browser panel, px
inline constexpr NumberKey WebLoadAllowance{"SpinEdit39"}; // allowance for loading the page
inline constexpr BoolKey WebCrawlOn{"SCCheckbox11"};
inline constexpr NumberKey WebCrawlSlowdown{"SpinEdit12"}; // crawl tick = this x 50 ms; 0 stops the crawl
inline constexpr NumberKey WebCrawlStepPx{"SpinEdit36"};
inline constexpr BoolKey WebRefreshOn{"SCCheckBox10"};        // "Автообновление каждые"
inline constexpr NumberKey WebRefreshPeriodMin{"SpinEdit37"}; // refresh period, minutes
inline constexpr TextKey WebManualAddress{"SCEdit36"};        // entered without the scheme
inline constexpr ComponentKey WebShowButton{"SCButton11"}; // main tool bar, "Подключить интернет ресурс"
inline constexpr ComponentKey WebViewButton{"SCButton64"};    // "Просмотр"
inline constexpr ComponentKey WebCloseButton{"SCButton65"};   // "Закрыть сайт"
inline constexpr ComponentKey WebPreviewButton{"SCButton15"}; // "Предварительный просмотр"
inline constexpr ComponentKey WebTestButton{"SCButton80"};    // "Тест-Просмотр"
inline constexpr ComponentKey WebHelpButton{"SCButton67"};
inline constexpr ComponentKey WebPreview{"Wb2"}; // the settings page's own browser
inline constexpr ComponentKey CrawlTimer{"Timer4"};
inline constexpr ComponentKey RefreshTimer{"InetTimer"};

// The control panel TForm7's own components: keys of "panel_lang.cfg".
namespace panel {
inline constexpr ComponentKey DispatcherRunningLabel{"Label1"}; // "Диспетчер запущен!"
inline constexpr ComponentKey BroadcastGroup{"GroupBox2"};
inline constexpr ComponentKey BroadcastStopButton{"SCButton26"};
inline constexpr ComponentKey BroadcastStartButton{"SCButton63"};
inline constexpr ComponentKey PhraseList{"ListBox1"};
inline constexpr TextKey PhraseEntry{"SCEdit1"}; // text the add operation appends
inline constexpr ComponentKey ClockGroup{"GroupBox1"};
inline constexpr ComponentKey ClockSourceLabel{"Label3"}; // phrase last sent to the clock
inline constexpr ComponentKey ClockFromSettingsButton{"SCButton12"};
inline constexpr ComponentKey ClockFromListButton{"SCButton9"};
inline constexpr ComponentKey ClockVisibleBox{"CheckBox1"}; // always equal to key::ClockVisible
inline constexpr ComponentKey SendButton{"SCButton1"};
inline constexpr ComponentKey StopButton{"SCButton2"};
inline constexpr ComponentKey MainWindowButton{"SCButton3"};
inline constexpr ComponentKey HideButton{"SCButton5"};
inline constexpr ComponentKey AddButton{"SCButton4"};
inline constexpr ComponentKey DeleteButton{"SCButton6"};
inline constexpr ComponentKey ContinueButton{"SCButton8"};
inline constexpr ComponentKey OnTopButton{"SCButton11"};
inline constexpr ComponentKey RestartButton{"SCButton10"};
inline constexpr ComponentKey FlashGroup{"GroupBox3"};
inline constexpr ComponentKey FlashStopButton{"SCButton13"};
inline constexpr ComponentKey FlashStartButton{"SCButton14"};
inline constexpr ComponentKey ClipGroup{"GroupBox4"};
inline constexpr ComponentKey ClipStopButton{"SCButton15"};
inline constexpr ComponentKey ClipStartButton{"SCButton16"};
inline constexpr ComponentKey ExitButton{"SCButton17"};
inline constexpr TextKey CurrentTime{"SCEditn7"};           // copy of the main window's key::CurrentTime
inline constexpr ComponentKey DispatcherGroup{"GroupBox5"}; // "ЦУП"
inline constexpr ComponentKey DispatcherStartButton{"SCButton43"};
inline constexpr ComponentKey DispatcherStopButton{"SCButton44"};
inline constexpr ComponentKey DispatcherSettingsButton{"SCButton7"};
inline constexpr TextKey NextStart{"SCEdit2"};      // copy of key::CurrentPlanLine
inline constexpr TextKey StringStopTime{"SCEdit3"}; // copy of key::StringStopTime
inline constexpr TextKey MediaStopTime{"SCEdit4"};  // copy of key::MediaStopTime
inline constexpr ComponentKey TrayMenu{"PopupMenu1"};
inline constexpr ComponentKey TrayOnTopItem{"N1"};
inline constexpr ComponentKey TrayPanelItem{"N3"};
inline constexpr ComponentKey TrayMainWindowItem{"N2"};
} // namespace panel

} // namespace kadrel::key
