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

// ---- Dispatcher
inline constexpr Key DispatcherOn = "SCCheckBox6";
inline constexpr Key CurrentPlanLine = "SCEdit10";

// ---- Operator panel and accessories
inline constexpr Key ClockVisible = "SCCheckbox7";
inline constexpr Key ClockText = "SCEdit41";

} // namespace kadrel::key
