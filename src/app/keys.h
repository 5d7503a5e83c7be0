#pragma once

// Readable names for the component keys. The key strings are frozen: they are
// the keys of "kadrel.cfg" and the widgets' object names. Never rename one.

#include <QString>

namespace kadrel::key {

using Key = const char *;

// ---- Application shell, settings file, language file
inline constexpr Key WindowTop = "SCEdit94";          // main window top, px
inline constexpr Key WindowLeft = "SCEdit96";         // main window left, px
inline constexpr Key PanelTop = "SCEdit97";           // control panel top, px
inline constexpr Key PanelLeft = "SCEdit98";          // control panel left, px
inline constexpr Key LoadTranslation = "SCCheckbox28"; // apply kadrel_lang.cfg at start
inline constexpr Key PlayerChoice = "ComboBox2";      // "Встроенный" / "BSPlayer"
inline constexpr Key FtpReceivePassword = "SCEdit76";
inline constexpr Key FtpSendPassword = "SCEdit92";
inline constexpr Key AdminPassword = "SCEdit104";      // stored as a password hash
inline constexpr Key AdminPasswordEntry = "SCEdit102"; // login entry; never stored
inline constexpr Key ExitButtons[] = {"SCButton6", "SCButton77"}; // "Выход из программы"
// "Сохранить настройки" on each settings page, "Перезаписать  файл конфигурации" on the network pages.
inline constexpr Key SaveSettingsButtons[] = {"SCButton10", "SCButton21", "SCButton23", "SCButton28",
                                              "SCButton35", "SCButton39", "SCButton40", "SCButton42",
                                              "SCButton90", "SCButton13", "SCButton24", "SCButton107"};

// ---- Running string (string block, engine, window, tariffs, protocol)
inline constexpr Key StartStringFile = "SCEdit5";
inline constexpr Key TickerPauseMs = "SpinEdit1";
inline constexpr Key TickerStepPx = "SpinEdit2";
inline constexpr Key LetterGapPx = "SpinEdit14";
inline constexpr Key OutlineWidthPx = "SpinEdit13";
inline constexpr Key OutlineColour = "SCEdit19";
inline constexpr Key BackgroundColour = "SCEdit13";
inline constexpr Key FontColour = "SCEdit21";
inline constexpr Key FontName = "SCEdit6";
inline constexpr Key FontSizePt = "SCEdit18";
inline constexpr Key FontStyle = "SCEdit48";
inline constexpr Key FontSample = "SCEdit47";
inline constexpr Key FontStyleName = "SCEdit87";
inline constexpr Key FineTiming = "SCCheckbox18";
inline constexpr Key ReloadBlockEachPass = "SCCheckbox29";
inline constexpr Key TextLineCount = "SCEdit12";
inline constexpr Key IndexLineCount = "SCEdit14";
inline constexpr Key TariffLineCount = "SCEdit15";
inline constexpr Key TickerWidthPx = "SCEdit77";         // ticker window width, px
inline constexpr Key StopHoldMs = "SCEdit3";             // short stop length, ms
inline constexpr Key StopMarker = "SCEdit79";            // text that marks the stop place
inline constexpr Key StopPointPx = "SpinEdit16";         // stop point from the window's left edge, px
inline constexpr Key TemporaryColour = "SCEdit81";       // colour tariff, 0x00BBGGRR
inline constexpr Key TemporaryPauseMs = "SpinEdit15";    // slow-down tariff pause, ms
inline constexpr Key TemporaryFontName = "SCEdit82";     // font tariff
inline constexpr Key TemporaryFontSizePt = "SCEdit85";   // font tariff size, pt
inline constexpr Key ProtocolVisible = "SCCheckbox21";   // show the protocol list
inline constexpr Key ProtocolWriting = "SCCheckbox22";   // write protocol files periodically
inline constexpr Key ProtocolPeriodMin = "SpinEdit43";   // protocol writing period, minutes
inline constexpr Key ProtocolFolder = "SCEdit103";       // folder of the protocol files
inline constexpr Key ProtocolFile = "SCEdit88";          // path of the last protocol file
// The running-string page and the string's settings page (windows side).
inline constexpr Key TextList = "Memo1";                 // text lines of the block
inline constexpr Key IndexList = "Memoindex";            // index lines of the block
inline constexpr Key TariffList = "Memotarif";           // tariff lines of the block
inline constexpr Key ProtocolList = "MemoLog";           // the protocol records not yet written
inline constexpr Key LoadProgressBar = "pb1";            // progress of loading a string file
inline constexpr Key LineCountLabel = "Label10";         // "Количество строк в блоке"
inline constexpr Key OpenStringButton = "SCButton1";
inline constexpr Key SaveStringButton = "SCButton2";
inline constexpr Key StartStringButton = "SCButton3";
inline constexpr Key FontButton = "SCButton7";
inline constexpr Key OutlineColourButton = "SCButton8";
inline constexpr Key BackgroundButton = "SCButton9";
inline constexpr Key OpenStringDialog = "OpenDialog1";
inline constexpr Key SaveStringDialog = "SaveDialog1";

// ---- Dispatcher
inline constexpr Key DispatcherOn = "SCCheckBox6";
inline constexpr Key CurrentPlanLine = "SCEdit10";
inline constexpr Key PlanFilePath = "SCEditn10";       // plan-file path; a text starting with "Ф" is the placeholder
inline constexpr Key LoadPlanFile = "SCCheckbox19";    // start button and restart load the plan-file
inline constexpr Key AutoUpdatePlan = "SCCheckBox23";  // reload before each search, wait for update at the end
inline constexpr Key UpdateWaitSeconds = "SpinEdit5";  // period of waiting for update, s
inline constexpr Key NextStartType = "SCEdit101";      // type code of the armed line, "FU" while waiting
inline constexpr Key DispatcherStatus = "Label98";     // status label; its caption is the text
inline constexpr Key MediaSlot = "SCEditn1";           // slot digit of the current clip/show/page
inline constexpr Key MediaStartedAt = "SCEditn8";
inline constexpr Key MediaDuration = "SCEditn2";       // hh:mm:ss
inline constexpr Key MediaStopTime = "SCEditn3";       // hh:mm:ss
inline constexpr Key StringSlot = "SCEditn4";          // slot digit of the current string
inline constexpr Key StringStartedAt = "SCEditn9";
inline constexpr Key StringDuration = "SCEditn5";      // hh:mm:ss
inline constexpr Key StringStopTime = "SCEditn6";      // hh:mm:ss
// String file slots 1..9, then slot 10 (slot digit "0").
inline constexpr Key StringFileSlots[10] = {"SCEdit59", "SCEdit60", "SCEdit61", "SCEdit62", "SCEdit63",
                                            "SCEdit64", "SCEdit65", "SCEdit66", "SCEdit67", "SCEdit68"};
inline constexpr Key MuteDuringBroadcast = "SCCheckbox25";
inline constexpr Key StringStartBeep = "SCCheckBox4";
inline constexpr Key StringStopBeep = "SCCheckBox5";
inline constexpr Key StringPortControl = "SCCheckBox2";  // pin change at string start and stop
inline constexpr Key StringTestPin = "SpinEdit9";        // pin of the string group's pin test, 2..9
inline constexpr Key ClipStartBeep = "SCCheckBox1";      // clip and slide-show start tone
inline constexpr Key ClipStopBeep = "SCCheckBox3";
inline constexpr Key ClipPortControl = "SCCheckBox8";    // pin change at clip start/stop and slide-show start
inline constexpr Key SignalPin = "SpinEdit10";           // pin every dispatcher signal switches, 2..9
inline constexpr Key StringStartToneHz = "SCEdit69";     // test click only
inline constexpr Key StringStopToneHz = "SCEdit70";      // test click only
inline constexpr Key StartToneHz = "SCEdit71";           // every start tone
inline constexpr Key StopToneHz = "SCEdit72";            // every stop tone
inline constexpr Key ToneLengthMs = "SCEdit73";
inline constexpr Key SlideStartToneHz = "SCEdit7";       // test click plays StartToneHz
inline constexpr Key SlideStopToneHz = "SCEdit42";       // test click plays StopToneHz
inline constexpr Key AllowPortControl = "SCCheckBox26";  // gates every parallel-port access
// Timers of the dispatcher (component names, used as timer names).
inline constexpr Key StartTimer = "Timer1start";
inline constexpr Key StringStopTimer = "Timer1stops";
inline constexpr Key ClipStopTimer = "Timer1stopk";
inline constexpr Key PlayerStopTimer = "TimerStopB";
inline constexpr Key SlideShowStopTimer = "TimerStopPPT";
inline constexpr Key FlashStopTimer = "Timer1StopF";
inline constexpr Key WebStopTimer = "Timer1stopw";
inline constexpr Key BroadcastStopTimer = "Timerstoptt";

// ---- Output rectangles, desktop px
inline constexpr Key ClipLeftPx = "SpinEdit19";
inline constexpr Key ClipWidthPx = "SpinEdit20";
inline constexpr Key ClipTopPx = "SpinEdit21";
inline constexpr Key ClipHeightPx = "SpinEdit22";
inline constexpr Key SlideShowLeftPx = "SpinEdit26";
inline constexpr Key SlideShowWidthPx = "SpinEdit27";
inline constexpr Key SlideShowTopPx = "SpinEdit28";
inline constexpr Key SlideShowHeightPx = "SpinEdit29";
inline constexpr Key FlashLeftPx = "SpinEdit45";
inline constexpr Key FlashWidthPx = "SpinEdit46";
inline constexpr Key FlashTopPx = "SpinEdit47";
inline constexpr Key FlashHeightPx = "SpinEdit48";
inline constexpr Key WebTopPx = "SCEdit38";
inline constexpr Key WebLeftPx = "SCEdit39";
inline constexpr Key WebWidthPx = "SCEdit44";
inline constexpr Key WebHeightPx = "SCEdit46";
inline constexpr Key BroadcastLeftPx = "SpinEdit53";
inline constexpr Key BroadcastWidthPx = "SpinEdit54";
inline constexpr Key BroadcastTopPx = "SpinEdit55";
inline constexpr Key BroadcastHeightPx = "SpinEdit56";
inline constexpr Key ParallelPortDevice = "SCEdit106";    // ppdev device file of LPT1; empty = /dev/parport0
// The dispatcher's pages on the main window (windows side).
inline constexpr Key CurrentPlanList = "Memon1";          // the plan list, "Текущее расписание"
inline constexpr Key DispatcherStart = "SCButton43";
inline constexpr Key DispatcherStop = "SCButton44";
inline constexpr Key ChoosePlanFileButton = "SCButton37";
inline constexpr Key HideMainWindowButton = "SCButton50";
inline constexpr Key ExplainDispatcherButton = "SCButton33";
inline constexpr Key PlannerList = "Memo3";
inline constexpr Key PlannerHelpText = "Memo4";          // its text is the table's default
inline constexpr Key PlannerLineEditor = "MaskEdit5";
inline constexpr Key PlannerTemplateDate = "DateTimePicker4";
inline constexpr Key PlannerAddButton = "SCButton54";
inline constexpr Key PlannerOpenButton = "SCButton52";
inline constexpr Key PlannerSaveButton = "SCButton53";
inline constexpr Key PlannerHelpButton = "SCButton81";
inline constexpr Key RedateFrom = "DateTimePicker1";
inline constexpr Key RedateTo = "DateTimePicker2";
inline constexpr Key RedateButton = "SCButton20";
inline constexpr Key StringPinOnButton = "SCButton46";   // pin test of SpinEdit9
inline constexpr Key StringPinOffButton = "SCButton47";
inline constexpr Key ClipPinOnButton = "SCButton48";     // pin test of SpinEdit10
inline constexpr Key ClipPinOffButton = "SCButton49";
inline constexpr Key PlanFileDialog = "OpenDialog2";     // plan-file choice and the planner's open
inline constexpr Key StringSlotDialog = "OpenDialog3";   // a string file slot's file
inline constexpr Key PlanSaveDialog = "SaveDialog2";     // the planner's save

// ---- Operator panel and accessories
inline constexpr Key ClockVisible = "SCCheckbox7";
inline constexpr Key ClockText = "SCEdit41";
inline constexpr Key TickerTopPx = "SCEdit43";             // ticker window top, px
inline constexpr Key TickerLeftPx = "SCEdit45";            // ticker window left, px
inline constexpr Key TickerTransparent = "SCCheckBox9";    // colour key: background pixels not drawn
inline constexpr Key OnTopControl = "SCCheckbox30";        // TimerStrOver brings the string to the front
inline constexpr Key OnTopPeriodSec = "SpinEdit4";         // TimerStrOver period, s
inline constexpr Key ClockTopPx = "SCEdit16";              // clock window top, px
inline constexpr Key ClockLeftFromTickerPx = "SCEdit17";   // clock window left minus ticker left, px
inline constexpr Key ClockFontReductionPt = "SCEdit40";    // clock font = string font minus this, pt
inline constexpr Key ClockFontSizePt = "SCEdit80";         // resulting clock font size, pt
inline constexpr Key ClockLabel = "Label65";               // clock measuring label
inline constexpr Key CurrentTime = "SCEditn7";             // "hh:mm:ss", written once a second
inline constexpr Key PowerOffOn = "SCCheckBox14";          // daily power-off
inline constexpr Key PowerOffTime = "SCEdit78";            // "hh:mm:ss"
inline constexpr Key IconTopPx = "SCEdit27";               // icon window top, px
inline constexpr Key IconLeftFromTickerPx = "SCEdit28";    // icon window left minus ticker left, px
inline constexpr Key IconHeightPx = "SCEdit29";
inline constexpr Key IconWidthPx = "SCEdit30";
inline constexpr Key IconHintLabel = "Label181";           // the "!" beside the icon geometry
inline constexpr Key IconFileDialog = "OpenPictureDialog1";
// Icon files 0..9; a single space is no file.
inline constexpr Key IconFiles[10] = {"SCEdit22", "SCEdit23", "SCEdit24", "SCEdit25", "SCEdit26",
                                      "SCEdit31", "SCEdit32", "SCEdit33", "SCEdit34", "SCEdit35"};
// Timers (component names, used as timer names).
inline constexpr Key ClockTimer = "Timer1";
inline constexpr Key OnTopTimer = "TimerStrOver";
// Control panel, administrator access, autostart and help (main window side).
inline constexpr Key ShowPanelButton = "SCButton22";         // "Показать панель управления " (string page)
inline constexpr Key ShowPanelDispatcherButton = "SCButton55"; // the same on the dispatcher page
inline constexpr Key HideToTrayButton = "SCButton85";        // "Свернуть"
inline constexpr Key DispatcherPage = "TabSheet13";          // "Диспетчер"
inline constexpr Key CloseSettingsPages = "SCCheckBoxpc1";   // closed access: hides SettingsPageSet
inline constexpr Key CloseDispatcherPages = "SCCheckBoxpc2"; // hides DispatcherPageSet
inline constexpr Key CloseFtpPages = "SCCheckBoxpc3";        // hides FtpPageSet
inline constexpr Key CloseInternetPages = "SCCheckBoxpc5";   // hides InternetPageSet
inline constexpr Key SettingsPageSet = "PageControl2";       // inside the tab "Настройки"
inline constexpr Key DispatcherPageSet = "PageControl3";     // inside "ЦУП"
inline constexpr Key FtpPageSet = "PageControl4";            // inside "FTP"
inline constexpr Key MediaPageSet = "PageControl5";          // inside "Настройки", never closed
inline constexpr Key InternetPageSet = "PageControl7";       // inside "Интернет"
inline constexpr Key AdminLoginButton = "SCButton92";        // "Вход админа"
inline constexpr Key AutostartButton = "SCButton4";          // writes the autostart entry
inline constexpr Key HelpButton = "SCButton5";               // the support notice
// Address of the support site in the help notice.
inline constexpr Key SupportAddress = "SCEdit105";

// ---- Media outputs: clip window, external player, capture broadcast
// Media file slots 1..9, then slot 10 (slot digit "0"); types k, b, f, p.
inline constexpr Key MediaFileSlots[10] = {"SCEdit49", "SCEdit50", "SCEdit51", "SCEdit52", "SCEdit53",
                                           "SCEdit54", "SCEdit55", "SCEdit56", "SCEdit57", "SCEdit58"};
inline constexpr Key MediaSlotDialog = "OpenDialog11";
inline constexpr Key GraphModeChoice = "ComboBox5";        // "gmCapture" / "gmDVD" / "gmNormal"
inline constexpr Key TrialFile = "SCEdit2";                // trial-run file; also the file handed to the player
inline constexpr Key TrialFileDialog = "OpenDialog5";
inline constexpr Key TrialChooseButton = "SCButton25";
inline constexpr Key TrialLoadButton = "SCButton27";
inline constexpr Key TrialPauseButton = "SCButton30";
inline constexpr Key TrialPlayButton = "SCButton31";
inline constexpr Key TrialRestartButton = "SCButton74";
inline constexpr Key TrialCloseButton = "SCButton32";
inline constexpr Key PlayerProgram = "SCEdit9";            // the external player's program
inline constexpr Key PlayerProgramDialog = "OpenDialog9";
inline constexpr Key PlayerWaitMs = "SpinEdit34";          // time spent waiting for the player, ms
inline constexpr Key PlayerHandedOverLabel = "Label202";   // "Played"
inline constexpr Key PlayerHandOverTimer = "Timer3";
inline constexpr Key CaptureDevicePicker = "ComboBox3";
inline constexpr Key CaptureDeviceName = "SCEdit100";
inline constexpr Key CaptureListButton = "SCButton75";
inline constexpr Key CaptureStartButton = "SCButton63";
inline constexpr Key CaptureStopButton = "SCButton26";
inline constexpr Key SoundOnButton = "SCButton51";
inline constexpr Key SoundOffButton = "SCButton84";

// ---- Slide shows
inline constexpr Key SlideShowDirectOutput = "SCCheckbox27"; // full screen on the second monitor instead of the rectangle
inline constexpr Key SlideShowFile = "SCEdit1";              // the manual start's file (or slot digit)
inline constexpr Key SlideShowDialog = "OpenDialog4";
inline constexpr Key SlideShowChooseButton = "SCButton17";
inline constexpr Key SlideShowStartButton = "SCButton18";
inline constexpr Key SlideShowDirectOnButton = "SCButton16";
inline constexpr Key SlideShowDirectOffButton = "SCButton19";
inline constexpr Key SlideShowResultLabel = "Label133";      // total advance time and slide count of the last start
inline constexpr Key SlideShowLengthTimer = "Timer_ppt";

// The control panel TForm7's own components: keys of "panel_lang.cfg".
namespace panel {
inline constexpr Key DispatcherRunningLabel = "Label1";      // "Диспетчер запущен!"
inline constexpr Key BroadcastGroup = "GroupBox2";
inline constexpr Key BroadcastStopButton = "SCButton26";
inline constexpr Key BroadcastStartButton = "SCButton63";
inline constexpr Key PhraseList = "ListBox1";
inline constexpr Key PhraseEntry = "SCEdit1";                // text the add operation appends
inline constexpr Key ClockGroup = "GroupBox1";
inline constexpr Key ClockSourceLabel = "Label3";            // phrase last sent to the clock
inline constexpr Key ClockFromSettingsButton = "SCButton12";
inline constexpr Key ClockFromListButton = "SCButton9";
inline constexpr Key ClockVisibleBox = "CheckBox1";          // always equal to key::ClockVisible
inline constexpr Key SendButton = "SCButton1";
inline constexpr Key StopButton = "SCButton2";
inline constexpr Key MainWindowButton = "SCButton3";
inline constexpr Key HideButton = "SCButton5";
inline constexpr Key AddButton = "SCButton4";
inline constexpr Key DeleteButton = "SCButton6";
inline constexpr Key ContinueButton = "SCButton8";
inline constexpr Key OnTopButton = "SCButton11";
inline constexpr Key RestartButton = "SCButton10";
inline constexpr Key FlashGroup = "GroupBox3";
inline constexpr Key FlashStopButton = "SCButton13";
inline constexpr Key FlashStartButton = "SCButton14";
inline constexpr Key ClipGroup = "GroupBox4";
inline constexpr Key ClipStopButton = "SCButton15";
inline constexpr Key ClipStartButton = "SCButton16";
inline constexpr Key ExitButton = "SCButton17";
inline constexpr Key CurrentTime = "SCEditn7";               // copy of the main window's key::CurrentTime
inline constexpr Key DispatcherGroup = "GroupBox5";          // "ЦУП"
inline constexpr Key DispatcherStartButton = "SCButton43";
inline constexpr Key DispatcherStopButton = "SCButton44";
inline constexpr Key DispatcherSettingsButton = "SCButton7";
inline constexpr Key NextStart = "SCEdit2";                  // copy of key::CurrentPlanLine
inline constexpr Key StringStopTime = "SCEdit3";             // copy of key::StringStopTime
inline constexpr Key MediaStopTime = "SCEdit4";              // copy of key::MediaStopTime
inline constexpr Key TrayMenu = "PopupMenu1";
inline constexpr Key TrayOnTopItem = "N1";
inline constexpr Key TrayPanelItem = "N3";
inline constexpr Key TrayMainWindowItem = "N2";
} // namespace panel

} // namespace kadrel::key
