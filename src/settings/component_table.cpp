/*
 * Holds the fixed description of the main window as one constexpr array of Component rows, and
 * hands it out as a read-only view. The named constants above the array exist so that rows on the
 * same page, in the same group box or with the same limits share one spelling; the rows then refer
 * to pages by path and to groups by component name. Everything is settled at compile time: a
 * static_assert runs keysFitRows over the array, so a row whose typed key disagrees with its kind
 * stops the build. The paths, group names and ranges themselves are not checked here.
 */
#include "component_table.h"

#include "keys.h"
#include "net_keys.h"

namespace kadrel {

namespace {

using enum Kind;
using F = InputFilter;

// How the rows describe the window:
// - Page rows are tabs; their .page is the path of the page that holds them
//   ("" for the top-level tabs). Every other row's .page is the full path of
//   the page it sits on, captions joined with "/". A page that holds tabs holds
//   exactly one page set (a PageControl row whose .page is that page).
// - Dialogs, timers and the main page set are not placed on a page (.page "");
//   every other component is.
// - .group names the GroupBox row the component sits in; a GroupBox row with a
//   .group is nested inside that group.
// - Memos and lists: .caption is the label shown with them, .value their
//   initial lines ('\n'-separated). Timers: .value is the design interval in ms.
// - Spin fields, and text fields marked .integer, keep their value within
//   .minimum..maximum; a range of 0..0 has no bounds.

// Pages
constexpr const char *Ticker = "Бегущая строка";
// Caption of the top-level tab TabSheet2, used as the .page of its page set and of the five tabs
// inside it. The Page row spells the caption as its own literal, and the paths below repeat it as
// a prefix, so a changed caption has to be changed in all of these places together.
constexpr const char *Settings = "Настройки";
// Path made of the outer tab's caption, a slash and the caption of TabSheet6. The row for
// TabSheet6 itself carries .page = Settings, the page that holds it, while its fields carry this
// longer path. Using this constant on the tab's own row would place the tab inside itself.
constexpr const char *StartPage = "Настройки/Стартовые настройки";
// Path of TabSheet7, with the string's font, outline, motion and window groups. The last part must
// equal that tab's caption letter for letter; the group boxes captioned "Строка " elsewhere end in
// a space and have nothing to do with this path.
constexpr const char *LinePage = "Настройки/Строка";
// Path of TabSheet8. Rows in a nested group, such as the hold time in StopGroup, still carry this
// whole page path: .page names the tab and .group the innermost box, and neither is derived from
// the other.
constexpr const char *TariffPage = "Настройки/Тарифы";
// Path of TabSheet9, which holds the icon files, the icon's place and size, and the clock. A
// caption may contain spaces, as here, but a slash inside one would read as a further level of the
// path.
constexpr const char *Accessories = "Настройки/Аксессуары строки";
// Path of TabSheet10, a tab that holds tabs. The only rows placed directly on it are its page set
// and the four Page rows below; the fields sit one level further down, on the paths that extend
// this one.
constexpr const char *Media = "Настройки/Медиа";
constexpr const char *Clips = "Настройки/Медиа/Видео клипы";
// Path of TabSheet12. The last part mixes Latin and Cyrillic letters, so when it is retyped the
// look-alike letters matter: "а" and "a" are different bytes, and the path would no longer equal
// the parent path joined with the tab's caption.
constexpr const char *FlashPage = "Настройки/Медиа/Flash анимации";
// Path of TabSheet14. The tab numbers skip from 12 to 14 here; the component names are frozen, so
// the gap is not to be closed by renaming the tabs that follow.
constexpr const char *Slides = "Настройки/Медиа/PowerPoint";
// Path of TabSheet15. Besides the three group boxes, the start and stop buttons of the broadcast
// and the save button stand directly on this page: their rows leave .group at its default "",
// which means no box.
constexpr const char *Capture = "Настройки/Медиа/Трансляция";
// Caption of the top-level tab TabSheet3 and parent of three pages. The same text is also the
// caption of the switch CloseDispatcherPages on the start-up page, a separate literal that does
// not follow this constant.
constexpr const char *Zup = "ЦУП";
// Path of the page whose row is keyed by key::DispatcherPage, where the other Page rows use plain
// "TabSheetN" names. For a typed key on a Page row, keyFits accepts only KeyKind::Component, since
// a page holds no setting.
constexpr const char *Dispatcher = "ЦУП/Диспетчер";
// Path of TabSheet16. Apart from the group box itself, the rows here all sit in PlannerGroup or in
// the box nested in it, and the page has no button of the SaveSettingsButtons array, so the number
// of those buttons is not the number of pages.
constexpr const char *Planner = "ЦУП/Планировщик";
// Path of TabSheet17, with the pin and tone settings. It has no save button of its own either,
// although it holds settings. Two rows at its end, the permission switch and the port device,
// stand outside the group boxes because they concern the string's signals and the clip's alike.
constexpr const char *Ports = "ЦУП/Порты диспетчера";
// Caption and path at once: a top-level tab has .page "", so its path is the caption alone without
// a leading slash. This tab holds the FTP page set and the two pages below.
constexpr const char *Ftp = "FTP";
// Path of TabSheet18. The word is spelled with "е" and not "ё", in the tab's caption as well; the
// two spellings are different strings, so a correction in one place only would cut the fields off
// from their tab.
constexpr const char *Receive = "FTP/Прием";
// Path of TabSheet19, the upload side. It also carries the screen status group, so a change to
// this path moves the screen name and the status period along with the FTP fields.
constexpr const char *Send = "FTP/Передача";
// Caption of the top-level tab TabSheet5. Its page set and the two tabs inside it use this as
// .page. It is the last tab in the table; the rows after its fields are dialogs and timers, which
// have no page.
constexpr const char *Internet = "Интернет";
// Path of TabSheet20. The save button here is SaveSettingsButtons[9], although its row comes after
// those of [10] and [11] on the FTP pages: the array index follows neither the row order nor the
// tab order, so a new button's index cannot be read off its position.
constexpr const char *Web = "Интернет/WWW";
// Path of TabSheet21, a page with a single group box and no save button. "RSS" is at once the
// tab's caption, the box's caption and a tool bar button's caption; only this full path and the
// box's component name tell them apart.
constexpr const char *Rss = "Интернет/RSS";

// Group boxes, in creation order
constexpr const char *AccessGroup = "GroupBox1";      // "Закрытый доступ"
// Holds the top and left position of the main window and of the control panel, four integer text
// fields that default to 0 and share CoordMin..CoordMax. The reserved field in the row after them
// stands on the page without a box.
constexpr const char *CoordsGroup = "GroupBox2";      // "Координаты"
// Covers the string's font and also its background colour. The style number is marked .integer but
// gives no .minimum or .maximum, which leaves both at 0 and so means no bounds, while the size
// beside it is kept within 1..FontSizeMaxPt.
constexpr const char *FontGroup = "GroupBox3";        // "Шрифт и цвет строки"
// Holds the outline's width, colour and colour button. The width is a spin of 0..10 with 5 as
// default, so its key must be of KeyKind::Number; the colour is a text field read as an integer,
// which needs a key of KeyKind::Colour or KeyKind::Integer.
constexpr const char *OutlineGroup = "GroupBox4";     // "Обводка букв"
// Holds three spins of 0..1000 and two switches. Zero lies inside each of these ranges, for the
// pause as for the step, so code that reads them has to cope with a step of 0 and a pause of 0.
constexpr const char *MotionGroup = "GroupBox5";      // "Движение строки"
// Holds the string window's top, left and width, its transparency and the on-top check. There is a
// width row but no height row. The check's period is a spin of 5..100 with 10 as default, so the
// period cannot be set to zero; the switch beside it turns the check off.
constexpr const char *WindowGroup = "GroupBox6";      // "Окно строки"
// Outer box that holds the labels listing tariffs 0 to 9 and four further boxes. Those four give
// this name as their .group, and their rows stand after it, since a container must be created
// before what it contains.
constexpr const char *TariffGroup = "GroupBox7";      // "Тарифы (спец.режимы строки)"
// Nested in TariffGroup. Fields inside name only this box; the outer one is found by following the
// .group of this box's own row: StopHoldMs, then "GroupBox8", then "GroupBox7", whose .group is
// empty and ends the chain.
constexpr const char *StopGroup = "GroupBox8";        // "Стоп"
// Nested in TariffGroup, with a single field. Its default 1000 is a colour in the layout given at
// ColourMax: 1000 is 0x0003E8, so blue 0, green 3 and red 232, a strong red.
constexpr const char *ColourGroup = "GroupBox9";      // "Изменение цвета"
// Nested in TariffGroup. Its spin runs from -50 to 1000, so code that uses the temporary pause has
// to expect a negative number, unlike the ordinary pause in MotionGroup, which starts at 0. The
// default is 3 against 2 there.
constexpr const char *SlowGroup = "GroupBox10";       // "Временное замедление "
// Nested in TariffGroup. The temporary font has only a name and a size; the size obeys the same
// 1..FontSizeMaxPt as the main font, so raising that limit affects this field too. The defaults,
// Arial 30, differ from the main Verdana 32.
constexpr const char *TariffFontGroup = "GroupBox11"; // "Изменение шрифта"
// Stands on the tariff page beside TariffGroup and not inside it: its row has no .group. It
// gathers the display protocol's switches, period, folder and file name; the period is a spin of
// 5..120 minutes, so its lowest setting is also its default, 5.
constexpr const char *LogGroup = "GroupBox12";        // "Логистика"
// Holds ten sets of three rows: a file field, an image and an animation. The key array counts from
// 0 and the component names from 1, so IconFiles[3] goes with "Image4" and "Animate4", under the
// caption "Иконка 3". The file fields default to one space and not to "", so a test for an empty
// value alone does not recognise the default.
constexpr const char *IconsGroup = "GroupBox13";      // icon files
// Holds the icon's position. By the captions, the top is counted from the upper edge, while the
// left is counted from the string's left edge; the two numbers therefore have different origins,
// though both use CoordMin..CoordMax.
constexpr const char *IconPlaceGroup = "GroupBox14";  // "Расположение иконки"
// Holds the icon's height and width, both 64 by default and within 0..IconSizeMax. Zero is
// allowed, so an icon without area is a possible setting. The "!" label in the next row lies on
// the page and not in this box.
constexpr const char *IconSizeGroup = "GroupBox15";   // "Размеры"
// Holds the clock's place, text and font. One field is the reduction against the string's font,
// another the resulting size, and the defaults agree: 32 - 4 = 28. The second field's range of
// -300..300 covers the extremes of that difference, 1 - 300 = -299 and 300 - 0 = 300, so a reader
// must expect zero or less.
constexpr const char *ClockGroup = "GroupBox16";      // "Настройки окна часов "
// First of four boxes with the same fields in the same order: left, width, top, height, with the
// defaults 0, 300, 0, 400. Width comes before top, so reading four rows in sequence as x, y,
// width, height would swap the middle two.
constexpr const char *ClipRectGroup = "GroupBox17"; // "Рабочее положение экрана встроенного плеера"
// Holds one choice and two labels that explain it. The choice's .items is a single string cut at
// '\n' into gmCapture, gmDVD and gmNormal, and its .value repeats one entry as text and not by
// index, so renaming an entry means changing the default as well.
constexpr const char *ClipModeGroup = "GroupBox18"; // "Режимы встроенного плеера"
// Holds the choice of player, the external program's path and a list of windows. The window list
// is a Combo row without .items, so its default text does not come from a fixed list; a check that
// each default is among the row's items would fail on it.
constexpr const char *PlayerGroup = "GroupBox19";   // "Плеер"
// Holds a file field, six buttons and the player's waiting time. That spin goes up to 1000000000,
// which still fits a 32-bit int (2147483647), but tripling it would not, so arithmetic on the
// value needs a wider type.
constexpr const char *TrialGroup = "GroupBox20";    // "Пробный запуск"
// Captioned as the working position of the Flash window. Same four spins and limits as the clip's
// box, but with keys of its own, so the two windows are placed independently.
constexpr const char *FlashRectGroup = "GroupBox21";
// Captioned "Ручной запуск", as is SlideManualGroup; boxes have to be told apart by component name
// because captions repeat. It also holds the switch for the movies' network access, which is off
// by default, beside the buttons for a manual start.
constexpr const char *FlashManualGroup = "GroupBox22";
// Captioned as the working position of the slide show's window. Its spins repeat the clip's limits
// and defaults; changing CoordMin, CoordMax or SizeMax therefore changes the clip, Flash, slide
// show and broadcast boxes together.
constexpr const char *SlideRectGroup = "GroupBox23";
// Holds the direct output switch, the version choice and two buttons. The version entries are
// listed as 11.0, 12.0, 10.0, not in numeric order, with the first as default; they are text, and
// sorting them would change which entry stands first.
constexpr const char *DirectGroup = "GroupBox24"; // "Прямой вывод на второй монитор"
// Shares its caption with the Flash page's manual box. The default file is a Windows path written
// with doubled backslashes in the source; the stored value has single ones. The result label here
// starts with a caption that later text can replace.
constexpr const char *SlideManualGroup = "GroupBox25";
// Captioned as the video capture card. It holds a Combo for picking a device and a separate text
// field with the device's name. The Combo has no .items: the button between them, by its hint,
// adds the devices to the list, so the table cannot name them.
constexpr const char *DeviceGroup = "GroupBox26";
// Holds the place of the broadcast window. The keys inside begin with Broadcast while this
// constant and the page say Capture; both belong to the same page, which matters when searching
// for the uses of these fields.
constexpr const char *CaptureRectGroup = "GroupBox27"; // "Рабочее положение окна вывода"
// Captioned "Звук". One switch, off by default, decides whether the sound is muted during a
// broadcast; the two buttons next to it are for trying the muting by hand and carry the same hint,
// so the hint does not tell on from off.
constexpr const char *SoundGroup = "GroupBox28";
// Holds the plan file's path, loading and update settings. The path's default is a descriptive
// phrase, not a file name, so a value that is not empty does not mean that a file was chosen. The
// update wait is a spin of 0..100000 and may be zero.
constexpr const char *PlanFileGroup = "GroupBox29";   // "Файл текущего расписания"
// Holds the slot number, start, duration and stop of the clip, slide show or Flash movie. These
// are plain text fields: the filter limits what is typed, but without .integer no range is
// applied, and an empty text, their default, is a valid state.
constexpr const char *MediaShowGroup = "GroupBox30";  // current clip / slide show
// The string's counterpart of MediaShowGroup, with the same four fields. Slot and duration take
// digits only, while start and stop use the time filter, which turns other character keys into
// spaces, so a stored time may contain spaces.
constexpr const char *StringShowGroup = "GroupBox31"; // "Строка "
// Holds two sets of ten file fields, each introduced by a label. The captions follow the digit
// written in a plan line, not the array index: digit 1 is index 0, digit 9 is index 8, and digit 0
// is the tenth, index 9. Subtracting one from the digit therefore fails for 0.
constexpr const char *SlotsGroup = "GroupBox32";      // "Файлы"
// Captioned as switching the computer off. It pairs a switch, off by default, with a time of day
// that already holds 02:45:00, so turning on the switch alone is enough to give a complete
// setting.
constexpr const char *PowerOffGroup = "GroupBox33";
// Box around the planner page's controls, with the same caption as the page itself. The list, help
// text, line editor and date picker in it are of Kind::Other, whose language line is empty, so
// their contents are not translated by way of the language file.
constexpr const char *PlannerGroup = "GroupBox34";    // "Планировщик"
// Nested in PlannerGroup. The controls form one sentence: the label "С", the old date, the label
// "на", the new date, then the button. Their row order is what makes the labels read correctly,
// and it must not be changed.
constexpr const char *RedateGroup = "GroupBox35";     // "Смена дат списка"
// Holds the string's beep switches, port switch and pin. The pin is a spin of 2..9 with 2 as
// default, while the clip's box starts at 9, so with untouched settings the two signals use
// different pins.
constexpr const char *PortStringGroup = "GroupBox36"; // "Строка "
// Nested in PortStringGroup, with an ON and an OFF button to try the string's pin. The pin number
// itself is a field of the outer box and is not repeated here; the buttons have a position in the
// table but no value of their own.
constexpr const char *PortStringPins = "GroupBox37";  // "Пин-тест"
// Built like PortStringGroup but with its own keys, shared by clips and slide shows according to
// its caption. The captions of the rows inside are identical to the string's, so only the key or
// the .group shows which signal a row belongs to.
constexpr const char *PortClipGroup = "GroupBox38";   // "Клип (слайд-шоу)"
// Nested in PortClipGroup. Its caption and button texts equal those of PortStringPins; a row
// copied from one box to the other compiles with the wrong .group, since the build check compares
// only key and kind.
constexpr const char *PortClipPins = "GroupBox39";    // "Пин-тест"
// Holds six tones and one common length. Slide shows have tones of their own here, although their
// switches are shared with the clips in PortClipGroup. The defaults are 100 and 200 Hz for the
// string, 300 and 400 Hz for both clip and slides, each 200 ms long.
constexpr const char *BeepGroup = "GroupBox40";       // "Характеристики бип "
// Captioned as the resource to download from. The port is marked .integer without limits, so a
// number outside the TCP range 1..65535 is not held back by the table. The passive switch is off
// by default.
constexpr const char *ReceiveGroup = "GroupBox41";
// Captioned "Скачивание". The interval runs from 5 to 2880 minutes, which is 48 hours, and the
// connection time from 3 to 2880. The largest media file is given in megabytes: 2048 by default
// and at most 1048576, that is 1024 times 1024.
constexpr const char *ReceiveAutoGroup = "GroupBox42";
// Holds the list of dial-up connections, the chosen one and the buttons for dialling and hanging
// up. Only the chosen entry is an Edit row, thus a setting; the list is of Kind::Other, which
// isSetting does not count as one.
constexpr const char *ReceiveDialGroup = "GroupBox43"; // "Подключение (не постоянное) для скачивания"
// Captioned as the resource to upload to. It mirrors ReceiveGroup with separate keys, except that
// there is no local folder and no button to choose one: the files to send are added one by one in
// SendAutoGroup. Changes to host, port or login rows usually concern both boxes.
constexpr const char *SendGroup = "GroupBox44";
// Captioned "Закачка". Interval and connection time have the same limits as on the download side
// but are stored apart, so upload and download can run at different periods. There is no size
// limit here; FtpMediaMaxMb belongs to the download box.
constexpr const char *SendAutoGroup = "GroupBox45";
// Upload twin of ReceiveDialGroup. Its caption ends in a space, which is part of the text: the
// caption forms the language line of a GroupBox, so trimming it here changes the text of that
// line.
constexpr const char *SendDialGroup = "GroupBox46"; // "Подключение (не постоянное) для закачки "
// Holds ten addresses under the label "Сегодня" and ten under "Завтра", captioned 1 to 9 and then
// 0. The test number is a spin of 0..9 that names a caption, not an index: 1 means
// WebTodayAddresses[0], and 0 means WebTodayAddresses[9].
constexpr const char *AddressGroup = "GroupBox47";
// Captioned as the window that shows the site. Its position and size are text fields read as
// integers, where the media windows use spins, so their keys are of another kind. The height of
// the moving panel has no range, unlike the window's own height, which stays within 0..SizeMax.
constexpr const char *WebWindowGroup = "GroupBox48";
// Joins two independent functions: the page's crawl, with a slowdown and a step of 0..10 each, and
// its refresh, with a period of 5..2880 minutes. Each has its own switch, both off by default, so
// one can run without the other.
constexpr const char *CrawlGroup = "GroupBox49";
// Captioned as showing a site by hand. Its address field is separate from the twenty addresses in
// AddressGroup, so trying a site here leaves the addresses used by the dispatcher unchanged.
constexpr const char *WebManualGroup = "GroupBox50";
// Contains a single row of Kind::Other, the preview area. It has no caption or value, so the
// visible title comes from the box alone; the button that asks for a preview is in WebManualGroup.
constexpr const char *PreviewGroup = "GroupBox51";      // "Прямой вывод контента с ресурса"
constexpr const char *RssGroup = "GroupBox52";          // "RSS"
// Has the highest box number but is created on the upload page, before "GroupBox47" and the other
// web boxes. The number in a name is therefore no guide to the row order: the position in the
// table decides that. Its status period is a spin of 1..1440 minutes, up to one day.
constexpr const char *ScreenStatusGroup = "GroupBox53"; // "Состояние экрана"

// Caption of SaveSettingsButtons[0] to [8], on the settings and dispatcher pages. The rows with
// this caption have no hint, so the part of their language line after "|" is empty.
constexpr const char *SaveCaption = "Сохранить настройки";
// Caption of SaveSettingsButtons[9], [10] and [11], on the web, download and upload pages. The two
// spaces after the first word are part of the text and would be lost if the string were tidied up.
constexpr const char *RewriteCaption = "Перезаписать  файл конфигурации";
// Shared by the left edge of the clip, Flash, slide show and broadcast windows. The ticker and web
// windows word this field differently and use literals of their own, so editing this constant
// leaves those two as they are.
constexpr const char *LeftCaption = "Левый край";
// Used for seven widths: ticker, icon, clip, Flash, slide show, broadcast and web window. The
// fields are of two kinds, spins for the four media windows and integer text fields for the rest;
// only the caption is common to them.
constexpr const char *WidthCaption = "Ширина";
// Shared by the top edge of the same four media windows as LeftCaption. In their rows it comes
// third, after the width, so the captions should be matched to the key in the row and not to a
// habitual x, y order.
constexpr const char *TopCaption = "Верхний край";
// Used for six heights; the ticker, which uses WidthCaption, has no height field. The height of
// the web window's moving panel is captioned by its own literal, so that it can be told from the
// window's height on the same page.
constexpr const char *HeightCaption = "Высота";
// Caption of both pin fields, the string's and the clip's. Their range 2..9 is that of the eight
// data lines of a parallel port, so data bit n is on pin n + 2: pin 2 is bit 0 and pin 9 is bit 7.
constexpr const char *PinCaption = "Ножка (ПИН)  порта LPT1";

// Desktop coordinates may lie left of or above the primary monitor.
constexpr int CoordMin = -32000;
// Upper bound for positions, the mirror image of CoordMin. Both fit a signed 16-bit number with
// 767 to spare (32767 - 32000). A sum need not fit: a left edge of 32000 plus a width of 32000
// gives 64000, so edges have to be computed in int.
constexpr int CoordMax = 32000;
// Upper bound for widths and heights of windows. The rows that use it have 0 as minimum, so a
// window of zero width or height can be stored and the code that opens windows must be ready for
// it.
constexpr int SizeMax = 32000;
// Bounds of the values that size memory or time something: beyond them a
// value only exhausts the machine (a 6000-point font needs gigabytes).
constexpr int FontSizeMaxPt = 300;
// Bound for the icon's height and width in pixels. The two are limited separately, so the largest
// picture is 4096 by 4096; at four bytes a pixel that is 64 MiB, while the default of 64 by 64
// needs 16 KiB.
constexpr int IconSizeMax = 4096;
// Largest 24-bit value, with red in the lowest byte, the reverse of the usual RRGGBB notation. The
// default font colour 65535 is 0x00FFFF: red 255, green 255, blue 0, so yellow. The default
// background 84214 is 0x0148F6: red 246, green 72, blue 1, so orange. Read the other way round,
// the yellow would turn into cyan.
constexpr int ColourMax = 0xFFFFFF; // 0x00BBGGRR
// Ten minutes in milliseconds, the longest time a stop tariff may hold the string. The field's
// default is 500, half a second, and its minimum 0 means that a stop without any wait can be set.
constexpr int StopHoldMaxMs = 600000;
// Bound shared by the six tone fields, equal to the largest signed 16-bit number. Their minimum is
// 0, so a frequency of zero can be stored, and code that divides by the frequency to get a period
// has to check for it first.
constexpr int ToneMaxHz = 32767;
// Ten seconds, the bound of the one length that serves all six tones. Its minimum is 0, so a tone
// of no length is a valid setting; the default 200 gives a fifth of a second.
constexpr int ToneLengthMaxMs = 10000;

// Initial text of the planner's help memo. The adjacent literals join into one string without
// separators, so a line ends only where '\n' is written, and a sentence split over two literals
// needs its space kept before the quote. The example runs from 12:10:30 to 13:50:30, that is 1
// hour 40 minutes. The letters and the rule that 0 means the tenth file describe the plan file's
// format and must change together with the code that reads it and the captions in SlotsGroup.
constexpr const char *PlanHelp =
    "Пример строки сценария:\n"
    "13.10.10 12:10:30|s1|00|13.10.10 13:50:30\n"
    "13 октября 2010 года в 12:10:30 стартует бегущая строка из файла строки диспетчера номер 1 "
    "и останавливается в тот же день в 13:50:30.\n"
    "Буква после даты старта - тип вывода:\n"
    "s - бегущая строка (файлы строки диспетчера 1-9, 0);\n"
    "k - видеоклип во встроенном плеере;\n"
    "b - видеоклип во внешнем плеере;\n"
    "p - слайд-шоу PowerPoint;\n"
    "w - интернет-ресурс (адреса 1-9, 0 колонки \"Сегодня\");\n"
    "t - трансляция с карты видеозахвата;\n"
    "f - flash-ролик.\n"
    "Цифра после буквы - номер файла: 1-9, 0 - десятый.\n"
    "Первый флаг: z - клип останавливается и его окно прячется вместо выгрузки, следующий старт "
    "возвращает окно остановленного клипа; q - ставится вместо z в строке, после которой удержанный "
    "клип выгружается; 0 - обычная выгрузка. Второй флаг не используется (0).\n"
    "Между стопом одной операции и стартом следующей должно пройти не меньше 0,2 с.\n"
    "Текст в конце строки после даты стопа не обрабатывается и может быть любым комментарием.";

// Caption of Label33, so it is a label's text and not a memo's value like PlanHelp. It is one
// paragraph without '\n', which keeps it to a single language line. The literals join directly,
// and the space at the end of each part separates the words. The pins 2-9 named in the text are
// the limits of the two pin spins, and the permission it mentions is the AllowPortControl switch,
// so these have to be changed together.
constexpr const char *PortsHelp =
    "При старте и стопе строки, клипа или слайд-шоу диспетчер может подавать сигналы внешней "
    "коммутационной аппаратуре: звуковой сигнал заданной частоты через встроенный динамик компьютера "
    "(простой частотный фильтр и электронный ключ превращают его в сигнал переключения) и уровень на "
    "одной из ножек данных (2-9) параллельного порта LPT1: при старте на выбранной ножке появляется "
    "\"1\" (напряжение), при стопе она отключается, остальные ножки не меняются. Операционная система "
    "не дает программе прямого доступа к порту, пока управление LPT1 не разрешено на этой странице; "
    "тогда не используйте параллельный порт для печати во время работы программы.";

// Creation order of TForm1: a container before the controls inside it.
// clang-format off
constexpr Component table[] = {
    {.name = "PageControl1", .kind = Other},

    // ---- Running string: the string block, its file and the tool bar
    {.name = "TabSheet1", .kind = Page, .caption = "Бегущая строка"},
    {.name = key::OpenStringButton, .kind = Button, .page = Ticker, .caption = "Открыть", .hint = "Открыть файл"},
    {.name = key::SaveStringButton, .kind = Button, .page = Ticker, .caption = "Сохранить", .hint = "Сохранить файл строки"},
    {.name = key::StartStringButton, .kind = Button, .page = Ticker, .caption = "Старт", .hint = "Запустить строку"},
    {.name = key::ShowPanelButton, .kind = Button, .page = Ticker, .caption = "Показать панель управления "},
    {.name = key::WebShowButton, .kind = Button, .page = Ticker, .caption = "Сайт", .hint = "Подключить интернет ресурс"},
    {.name = key::RssConnectButton, .kind = Button, .page = Ticker, .caption = "RSS", .hint = "Подключить RSS-канал"},
    {.name = key::FlashToolbarButton, .kind = Button, .page = Ticker, .caption = "Flash", .hint = "Вывод flash"},
    {.name = key::HideToTrayButton, .kind = Button, .page = Ticker, .caption = "Свернуть",
     .hint = "Свернуть программу в значек на Systray"},
    {.name = key::HelpButton, .kind = Button, .page = Ticker, .caption = "Помощь", .hint = "Помощь"},
    {.name = key::ExitButtons[0], .kind = Button, .page = Ticker, .caption = "Выход", .hint = "Выход из программы"},
    {.name = key::StartStringFile, .kind = Edit, .page = Ticker,
     .caption = "Имя обработанного (стартового) файла с набором строк"},
    {.name = key::LineCountLabel, .kind = Label, .page = Ticker, .caption = "Количество строк в блоке"},
    {.name = key::TextLineCount, .kind = Edit, .page = Ticker, .caption = "Строк текста"},
    {.name = key::IndexLineCount, .kind = Edit, .page = Ticker, .caption = "Строк индекса"},
    {.name = key::TariffLineCount, .kind = Edit, .page = Ticker, .caption = "Строк тарифа"},
    {.name = key::LoadProgressBar, .kind = Other, .page = Ticker},
    {.name = key::TextList, .kind = Other,
     .value = " Kadrel 7 - бегущая строка\n Откройте файл строк (*.str, *.txt) или запустите диспетчер",
     .page = Ticker, .caption = "Текст строки"},
    {.name = key::IndexList, .kind = Other, .value = "1\n2", .page = Ticker, .caption = "Индекс",
     .hint = "Порядковый индекс объявления"},
    {.name = key::TariffList, .kind = Other, .value = "0\n0", .page = Ticker, .caption = "Тариф",
     .hint = "Номер тарифа проката"},
    {.name = key::ProtocolList, .kind = Other, .page = Ticker, .caption = "Протокол проката строки",
     .hint = "Протокол проката строки =номер проката блока;время;индекс;тариф;текст"},

    // Dial-up status, administrator login and exit: on the page that is never closed.
    {.name = key::DialStatusLabel, .kind = Label, .page = Ticker},
    {.name = key::AdminPasswordEntry, .kind = Edit, .page = Ticker, .caption = "Пароль", .hint = "Введите пароль админа программы",
     .filter = F::Digits},
    {.name = key::AdminLoginButton, .kind = Button, .page = Ticker, .caption = "Вход админа",
     .hint = "Доступ к настройкам программы"},
    {.name = key::ExitButtons[1], .kind = Button, .page = Ticker, .caption = "Выход", .hint = "Выход из программы"},

    // ---- Settings
    {.name = "TabSheet2", .kind = Page, .caption = "Настройки"},
    {.name = key::SettingsPageSet, .kind = Other, .page = Settings},

    // Start-up settings, closed access, window coordinates
    {.name = "TabSheet6", .kind = Page, .page = Settings, .caption = "Стартовые настройки"},
    {.name = AccessGroup, .kind = GroupBox, .page = StartPage, .caption = "Закрытый доступ"},
    {.name = key::CloseSettingsPages, .kind = Check, .value = "False", .page = StartPage, .group = AccessGroup,
     .caption = "Настройки"},
    {.name = key::CloseDispatcherPages, .kind = Check, .value = "False", .page = StartPage, .group = AccessGroup,
     .caption = "ЦУП"},
    {.name = key::CloseFtpPages, .kind = Check, .value = "False", .page = StartPage, .group = AccessGroup,
     .caption = "FTP"},
    {.name = key::CloseInternetPages, .kind = Check, .value = "False", .page = StartPage, .group = AccessGroup,
     .caption = "Интернет"},
    {.name = key::AdminPassword, .kind = Edit, .page = StartPage, .group = AccessGroup,
     .caption = "Пароль администратора программы", .hint = "Введите пароль админа программы", .filter = F::Digits},
    {.name = "Label11", .kind = Label, .page = StartPage,
     .caption = "Загружать переведенные надписи для элементов программы из файлов локализации "
                "(kadrel_lang.cfg и panel_lang.cfg)"},
    {.name = key::LoadTranslation, .kind = Check, .value = "False", .page = StartPage, .caption = "Загружать перевод",
     .hint = "При загрузке Kadrel7 будет подгружаться комплект надписей из файла в текущей папке"},
    {.name = "Label12", .kind = Label, .page = StartPage,
     .caption = "Внести задание по старту Kadrel7 в автозагрузку компьютера"},
    {.name = key::AutostartButton, .kind = Button, .page = StartPage, .caption = "В автозагрузку",
     .hint = "Запись в папку \"Автозагрузка\""},
    {.name = key::SupportAddress, .kind = Edit, .value = "https://support.kadrel.example", .page = StartPage,
     .caption = "Сайт технической поддержки", .hint = "Адрес, который показывает кнопка \"Помощь\""},
    {.name = key::LeaveBlankingAlone, .kind = Check, .value = "False", .page = StartPage,
     .caption = "Разрешить гашение экрана",
     .hint = "Хранитель экрана и энергосбережение монитора работают и тогда, когда показываются строка и ролики"},
    {.name = CoordsGroup, .kind = GroupBox, .page = StartPage, .caption = "Координаты"},
    {.name = key::WindowTop, .kind = Edit, .value = "0", .minimum = CoordMin, .maximum = CoordMax, .integer = true, .page = StartPage, .group = CoordsGroup,
     .caption = "Главное окно: от верхней кромки"},
    {.name = key::WindowLeft, .kind = Edit, .value = "0", .minimum = CoordMin, .maximum = CoordMax, .integer = true, .page = StartPage, .group = CoordsGroup,
     .caption = "Главное окно: от левой кромки"},
    {.name = key::PanelTop, .kind = Edit, .value = "0", .minimum = CoordMin, .maximum = CoordMax, .integer = true, .page = StartPage, .group = CoordsGroup,
     .caption = "Панель управления: от верхней кромки"},
    {.name = key::PanelLeft, .kind = Edit, .value = "0", .minimum = CoordMin, .maximum = CoordMax, .integer = true, .page = StartPage, .group = CoordsGroup,
     .caption = "Панель управления: от левой кромки"},
    {.name = key::ReservedField, .kind = Edit, .page = StartPage, .caption = "Резервное поле (не используется)"},
    {.name = key::SaveSettingsButtons[0], .kind = Button, .page = StartPage, .caption = SaveCaption},

    // The string's font, colours, motion and window
    {.name = "TabSheet7", .kind = Page, .page = Settings, .caption = "Строка"},
    {.name = FontGroup, .kind = GroupBox, .page = LinePage, .caption = "Шрифт и цвет строки"},
    {.name = key::FontName, .kind = Edit, .value = "Verdana", .page = LinePage, .group = FontGroup, .caption = "Шрифт"},
    {.name = key::FontSizePt, .kind = Edit, .value = "32", .minimum = 1, .maximum = FontSizeMaxPt, .integer = true, .page = LinePage, .group = FontGroup,
     .caption = "Размер шрифта", .filter = F::Digits},
    {.name = key::FontStyle, .kind = Edit, .value = "0", .integer = true, .page = LinePage, .group = FontGroup,
     .caption = "Стиль (число)"},
    {.name = key::FontStyleName, .kind = Edit, .value = "[fsNormal]", .page = LinePage, .group = FontGroup,
     .caption = "Стиль"},
    {.name = key::FontColour, .kind = Edit, .value = "65535", .minimum = 0, .maximum = ColourMax, .integer = true, .page = LinePage, .group = FontGroup,
     .caption = "Цвет шрифта", .filter = F::Digits},
    {.name = key::FontSample, .kind = Edit, .value = "Пример текста строки", .page = LinePage, .group = FontGroup,
     .caption = "Пример"},
    {.name = key::FontButton, .kind = Button, .page = LinePage, .group = FontGroup, .caption = "Шрифт...",
     .hint = "Выбор шрифта"},
    {.name = key::BackgroundColour, .kind = Edit, .value = "84214", .minimum = 0, .maximum = ColourMax, .integer = true, .page = LinePage, .group = FontGroup,
     .caption = "Цвет фона", .filter = F::Digits},
    {.name = key::BackgroundButton, .kind = Button, .page = LinePage, .group = FontGroup, .caption = "Фон...",
     .hint = "Цвет фона"},
    {.name = OutlineGroup, .kind = GroupBox, .page = LinePage, .caption = "Обводка букв"},
    {.name = key::OutlineWidthPx, .kind = Spin, .value = "5", .minimum = 0, .maximum = 10, .page = LinePage,
     .group = OutlineGroup, .caption = "Толщина"},
    {.name = key::OutlineColour, .kind = Edit, .value = "0", .minimum = 0, .maximum = ColourMax, .integer = true, .page = LinePage, .group = OutlineGroup, .caption = "цвет",
     .filter = F::Digits},
    {.name = key::OutlineColourButton, .kind = Button, .page = LinePage, .group = OutlineGroup, .caption = "Цвет...",
     .hint = "Цвет обводки"},
    {.name = MotionGroup, .kind = GroupBox, .page = LinePage, .caption = "Движение строки"},
    {.name = key::TickerPauseMs, .kind = Spin, .value = "2", .minimum = 0, .maximum = 1000, .page = LinePage,
     .group = MotionGroup, .caption = "Замедление"},
    {.name = key::TickerStepPx, .kind = Spin, .value = "1", .minimum = 0, .maximum = 1000, .page = LinePage,
     .group = MotionGroup, .caption = "Шаг"},
    {.name = key::LetterGapPx, .kind = Spin, .value = "2", .minimum = 0, .maximum = 1000, .page = LinePage,
     .group = MotionGroup, .caption = "Шаг шрифта"},
    {.name = key::FineTiming, .kind = Check, .value = "False", .page = LinePage, .group = MotionGroup,
     .caption = "Включить ускоритель строки"},
    {.name = key::ReloadBlockEachPass, .kind = Check, .value = "False", .page = LinePage, .group = MotionGroup,
     .caption = "Перезагрузка блока строки"},
    {.name = WindowGroup, .kind = GroupBox, .page = LinePage, .caption = "Окно строки"},
    {.name = key::TickerTopPx, .kind = Edit, .value = "400", .minimum = CoordMin, .maximum = CoordMax, .integer = true, .page = LinePage, .group = WindowGroup,
     .caption = "От верхней кромки экрана", .filter = F::Digits},
    {.name = key::TickerLeftPx, .kind = Edit, .value = "600", .minimum = CoordMin, .maximum = CoordMax, .integer = true, .page = LinePage, .group = WindowGroup,
     .caption = "От левой кромки экрана", .filter = F::Digits},
    {.name = key::TickerWidthPx, .kind = Edit, .value = "400", .minimum = 0, .maximum = SizeMax, .integer = true, .page = LinePage, .group = WindowGroup,
     .caption = WidthCaption, .filter = F::Digits},
    {.name = key::TickerTransparent, .kind = Check, .value = "True", .page = LinePage, .group = WindowGroup,
     .caption = "Прозрачный фон строки ", .hint = "Не работает в Вин98"},
    {.name = key::OnTopControl, .kind = Check, .value = "False", .page = LinePage, .group = WindowGroup,
     .caption = "Включить контроль", .hint = "Включить контроль положения полосы строки"},
    {.name = key::OnTopPeriodSec, .kind = Spin, .value = "10", .minimum = 5, .maximum = 100, .page = LinePage,
     .group = WindowGroup, .caption = "каждые (сек)"},
    {.name = key::SaveSettingsButtons[1], .kind = Button, .page = LinePage, .caption = SaveCaption},

    // Tariffs and the display protocol
    {.name = "TabSheet8", .kind = Page, .page = Settings, .caption = "Тарифы"},
    {.name = TariffGroup, .kind = GroupBox, .page = TariffPage, .caption = "Тарифы (спец.режимы строки)"},
    {.name = "Label13", .kind = Label, .page = TariffPage, .group = TariffGroup, .caption = "Перечень тарифов:"},
    {.name = "Label14", .kind = Label, .page = TariffPage, .group = TariffGroup, .caption = "0 Базовый"},
    {.name = "Label15", .kind = Label, .page = TariffPage, .group = TariffGroup,
     .caption = "1 Стоп - остановка строки при положении символа в средине экрана"},
    {.name = "Label16", .kind = Label, .page = TariffPage, .group = TariffGroup,
     .caption = "2 Цвет - изменение цвета для текущего объявления"},
    {.name = "Label17", .kind = Label, .page = TariffPage, .group = TariffGroup,
     .caption = "3 Тормоз - изменение скорости для текущего объявления"},
    {.name = "Label18", .kind = Label, .page = TariffPage, .group = TariffGroup,
     .caption = "4 Шрифт - изменение шрифта для текущего объявления"},
    {.name = "Label19", .kind = Label, .page = TariffPage, .group = TariffGroup,
     .caption = "5 Стоп/Цвет- сочетание тарифов"},
    {.name = "Label20", .kind = Label, .page = TariffPage, .group = TariffGroup,
     .caption = "6 Стоп/Шрифт- сочетание тарифов"},
    {.name = "Label21", .kind = Label, .page = TariffPage, .group = TariffGroup,
     .caption = "7 Цвет/Тормоз- сочетание тарифов"},
    {.name = "Label22", .kind = Label, .page = TariffPage, .group = TariffGroup,
     .caption = "8 Цвет/Шрифт- сочетание тарифов"},
    {.name = "Label23", .kind = Label, .page = TariffPage, .group = TariffGroup,
     .caption = "9 Тормоз/Шрифт- сочетание тарифов"},
    {.name = StopGroup, .kind = GroupBox, .page = TariffPage, .group = TariffGroup, .caption = "Стоп"},
    {.name = key::StopHoldMs, .kind = Edit, .value = "500", .minimum = 0, .maximum = StopHoldMaxMs, .integer = true, .page = TariffPage, .group = StopGroup,
     .caption = "Задержка милисек", .filter = F::Digits},
    {.name = key::StopMarker, .kind = Edit, .value = "]", .page = TariffPage, .group = StopGroup, .caption = "Символ-флаг"},
    {.name = key::StopPointPx, .kind = Spin, .value = "2", .minimum = 0, .maximum = 4000, .page = TariffPage,
     .group = StopGroup, .caption = "Смещение от левого края", .hint = "Значение ограничено длиной поля строки"},
    {.name = ColourGroup, .kind = GroupBox, .page = TariffPage, .group = TariffGroup, .caption = "Изменение цвета"},
    {.name = key::TemporaryColour, .kind = Edit, .value = "1000", .minimum = 0, .maximum = ColourMax, .integer = true, .page = TariffPage, .group = ColourGroup,
     .caption = "Временный цвет"},
    {.name = SlowGroup, .kind = GroupBox, .page = TariffPage, .group = TariffGroup,
     .caption = "Временное замедление "},
    {.name = key::TemporaryPauseMs, .kind = Spin, .value = "3", .minimum = -50, .maximum = 1000, .page = TariffPage,
     .group = SlowGroup, .caption = "Замедление"},
    {.name = TariffFontGroup, .kind = GroupBox, .page = TariffPage, .group = TariffGroup,
     .caption = "Изменение шрифта"},
    {.name = key::TemporaryFontName, .kind = Edit, .value = "Arial", .page = TariffPage, .group = TariffFontGroup,
     .caption = "Временный шрифт"},
    {.name = key::TemporaryFontSizePt, .kind = Edit, .value = "30", .minimum = 1, .maximum = FontSizeMaxPt, .integer = true, .page = TariffPage, .group = TariffFontGroup,
     .caption = "Размер шрифта"},
    {.name = LogGroup, .kind = GroupBox, .page = TariffPage, .caption = "Логистика"},
    {.name = key::ProtocolVisible, .kind = Check, .value = "False", .page = TariffPage, .group = LogGroup,
     .caption = "Отобразить текущий протокол"},
    {.name = key::ProtocolWriting, .kind = Check, .value = "False", .page = TariffPage, .group = LogGroup,
     .caption = "Записывать протокол в файл", .hint = "Разрешить запись в файл"},
    {.name = "Label24", .kind = Label, .page = TariffPage, .group = LogGroup,
     .caption = "Период записи протокола проката строки.  "},
    {.name = key::ProtocolPeriodMin, .kind = Spin, .value = "5", .minimum = 5, .maximum = 120, .page = TariffPage,
     .group = LogGroup, .caption = "Каждые (минут)"},
    {.name = key::ProtocolFolder, .kind = Edit, .page = TariffPage, .group = LogGroup, .caption = "Папка для файла протокола"},
    {.name = key::ProtocolFile, .kind = Edit, .page = TariffPage, .group = LogGroup,
     .caption = "Имя файла протокола проката строки", .hint = "Задается автоматически"},
    {.name = key::SaveSettingsButtons[2], .kind = Button, .page = TariffPage, .caption = SaveCaption},

    // Icons and the clock window
    {.name = "TabSheet9", .kind = Page, .page = Settings, .caption = "Аксессуары строки"},
    {.name = IconsGroup, .kind = GroupBox, .page = Accessories,
     .caption = "Тематические иконки сопровождения строки  (выбор файла  при щелчке по окошку)"},
    {.name = key::IconFiles[0], .kind = Edit, .value = " ", .page = Accessories, .group = IconsGroup, .caption = "Иконка 0"},
    {.name = "Image1", .kind = Other, .page = Accessories, .group = IconsGroup},
    {.name = "Animate1", .kind = Other, .page = Accessories, .group = IconsGroup},
    {.name = key::IconFiles[1], .kind = Edit, .value = " ", .page = Accessories, .group = IconsGroup, .caption = "Иконка 1"},
    {.name = "Image2", .kind = Other, .page = Accessories, .group = IconsGroup},
    {.name = "Animate2", .kind = Other, .page = Accessories, .group = IconsGroup},
    {.name = key::IconFiles[2], .kind = Edit, .value = " ", .page = Accessories, .group = IconsGroup, .caption = "Иконка 2"},
    {.name = "Image3", .kind = Other, .page = Accessories, .group = IconsGroup},
    {.name = "Animate3", .kind = Other, .page = Accessories, .group = IconsGroup},
    {.name = key::IconFiles[3], .kind = Edit, .value = " ", .page = Accessories, .group = IconsGroup, .caption = "Иконка 3"},
    {.name = "Image4", .kind = Other, .page = Accessories, .group = IconsGroup},
    {.name = "Animate4", .kind = Other, .page = Accessories, .group = IconsGroup},
    {.name = key::IconFiles[4], .kind = Edit, .value = " ", .page = Accessories, .group = IconsGroup, .caption = "Иконка 4"},
    {.name = "Image5", .kind = Other, .page = Accessories, .group = IconsGroup},
    {.name = "Animate5", .kind = Other, .page = Accessories, .group = IconsGroup},
    {.name = key::IconFiles[5], .kind = Edit, .value = " ", .page = Accessories, .group = IconsGroup, .caption = "Иконка 5"},
    {.name = "Image6", .kind = Other, .page = Accessories, .group = IconsGroup},
    {.name = "Animate6", .kind = Other, .page = Accessories, .group = IconsGroup},
    {.name = key::IconFiles[6], .kind = Edit, .value = " ", .page = Accessories, .group = IconsGroup, .caption = "Иконка 6"},
    {.name = "Image7", .kind = Other, .page = Accessories, .group = IconsGroup},
    {.name = "Animate7", .kind = Other, .page = Accessories, .group = IconsGroup},
    {.name = key::IconFiles[7], .kind = Edit, .value = " ", .page = Accessories, .group = IconsGroup, .caption = "Иконка 7"},
    {.name = "Image8", .kind = Other, .page = Accessories, .group = IconsGroup},
    {.name = "Animate8", .kind = Other, .page = Accessories, .group = IconsGroup},
    {.name = key::IconFiles[8], .kind = Edit, .value = " ", .page = Accessories, .group = IconsGroup, .caption = "Иконка 8"},
    {.name = "Image9", .kind = Other, .page = Accessories, .group = IconsGroup},
    {.name = "Animate9", .kind = Other, .page = Accessories, .group = IconsGroup},
    {.name = key::IconFiles[9], .kind = Edit, .value = " ", .page = Accessories, .group = IconsGroup, .caption = "Иконка 9"},
    {.name = "Image10", .kind = Other, .page = Accessories, .group = IconsGroup},
    {.name = "Animate10", .kind = Other, .page = Accessories, .group = IconsGroup},
    {.name = IconPlaceGroup, .kind = GroupBox, .page = Accessories, .caption = "Расположение иконки"},
    {.name = key::IconTopPx, .kind = Edit, .value = "2000", .minimum = CoordMin, .maximum = CoordMax, .integer = true, .page = Accessories, .group = IconPlaceGroup,
     .caption = "От верха", .filter = F::Digits},
    {.name = key::IconLeftFromTickerPx, .kind = Edit, .value = "20", .minimum = CoordMin, .maximum = CoordMax, .integer = true, .page = Accessories, .group = IconPlaceGroup,
     .caption = "От левой кромки строки", .filter = F::Digits},
    {.name = IconSizeGroup, .kind = GroupBox, .page = Accessories, .caption = "Размеры"},
    {.name = key::IconHeightPx, .kind = Edit, .value = "64", .minimum = 0, .maximum = IconSizeMax, .integer = true, .page = Accessories, .group = IconSizeGroup,
     .caption = HeightCaption, .filter = F::Digits},
    {.name = key::IconWidthPx, .kind = Edit, .value = "64", .minimum = 0, .maximum = IconSizeMax, .integer = true, .page = Accessories, .group = IconSizeGroup,
     .caption = WidthCaption, .filter = F::Digits},
    {.name = key::IconHintLabel, .kind = Label, .page = Accessories, .caption = "!"},
    {.name = ClockGroup, .kind = GroupBox, .page = Accessories, .caption = "Настройки окна часов "},
    {.name = key::ClockTopPx, .kind = Edit, .value = "20", .minimum = CoordMin, .maximum = CoordMax, .integer = true, .page = Accessories, .group = ClockGroup,
     .caption = "От верхней кромки", .filter = F::Digits},
    {.name = key::ClockLeftFromTickerPx, .kind = Edit, .value = "10", .minimum = CoordMin, .maximum = CoordMax, .integer = true, .page = Accessories, .group = ClockGroup,
     .caption = "От левой кромки строки", .filter = F::Digits},
    {.name = key::ClockFontReductionPt, .kind = Edit, .value = "4", .minimum = 0, .maximum = FontSizeMaxPt, .integer = true, .page = Accessories, .group = ClockGroup,
     .caption = "Высота шрифта часов  меньше высоты строки на :", .filter = F::Digits},
    {.name = key::ClockFontSizePt, .kind = Edit, .value = "28", .minimum = -FontSizeMaxPt, .maximum = FontSizeMaxPt, .integer = true, .page = Accessories, .group = ClockGroup,
     .caption = "фактически", .filter = F::Digits},
    {.name = key::ClockText, .kind = Edit, .value = "Московское время ", .page = Accessories, .group = ClockGroup,
     .caption = "Текст рядом с часами"},
    {.name = key::ClockVisible, .kind = Check, .value = "True", .page = Accessories, .group = ClockGroup,
     .caption = "Видимость часов"},
    {.name = key::ClockLabel, .kind = Label, .page = Accessories, .group = ClockGroup},
    {.name = key::SaveSettingsButtons[3], .kind = Button, .page = Accessories, .caption = SaveCaption},

    // Media outputs: a page set of their own
    {.name = "TabSheet10", .kind = Page, .page = Settings, .caption = "Медиа"},
    {.name = key::MediaPageSet, .kind = Other, .page = Media},

    // Built-in clip window and the external player
    {.name = "TabSheet11", .kind = Page, .page = Media, .caption = "Видео клипы"},
    {.name = ClipRectGroup, .kind = GroupBox, .page = Clips, .caption = "Рабочее положение экрана встроенного плеера"},
    {.name = key::ClipLeftPx, .kind = Spin, .value = "0", .minimum = CoordMin, .maximum = CoordMax, .page = Clips,
     .group = ClipRectGroup, .caption = LeftCaption},
    {.name = key::ClipWidthPx, .kind = Spin, .value = "300", .minimum = 0, .maximum = SizeMax, .page = Clips,
     .group = ClipRectGroup, .caption = WidthCaption},
    {.name = key::ClipTopPx, .kind = Spin, .value = "0", .minimum = CoordMin, .maximum = CoordMax, .page = Clips,
     .group = ClipRectGroup, .caption = TopCaption},
    {.name = key::ClipHeightPx, .kind = Spin, .value = "400", .minimum = 0, .maximum = SizeMax, .page = Clips,
     .group = ClipRectGroup, .caption = HeightCaption},
    {.name = ClipModeGroup, .kind = GroupBox, .page = Clips, .caption = "Режимы встроенного плеера"},
    {.name = key::GraphModeChoice, .kind = Combo, .value = "gmCapture", .page = Clips, .group = ClipModeGroup,
     .caption = "Режим", .items = "gmCapture\ngmDVD\ngmNormal"},
    {.name = "Label25", .kind = Label, .page = Clips, .group = ClipModeGroup, .caption = "Для работы с файлом IFO"},
    {.name = "Label26", .kind = Label, .page = Clips, .group = ClipModeGroup, .caption = "выбрать gmDVD"},
    {.name = PlayerGroup, .kind = GroupBox, .page = Clips, .caption = "Плеер"},
    {.name = key::PlayerChoice, .kind = Combo, .value = "Встроенный", .page = Clips, .group = PlayerGroup,
     .caption = "Плеер для клипов", .items = "Встроенный\nBSPlayer"},
    {.name = key::PlayerProgram, .kind = Edit, .page = Clips, .group = PlayerGroup, .caption = "Путь к внешнему",
     .hint = "Путь к внешнему плееру"},
    {.name = key::WindowListChoice, .kind = Combo, .value = "окна в памяти", .page = Clips, .group = PlayerGroup,
     .caption = "Список программных окон в памяти (для справки)"},
    {.name = TrialGroup, .kind = GroupBox, .page = Clips, .caption = "Пробный запуск"},
    {.name = key::TrialFile, .kind = Edit, .page = Clips, .group = TrialGroup, .caption = "Имя воспроизводимого файла "},
    {.name = key::TrialChooseButton, .kind = Button, .page = Clips, .group = TrialGroup, .caption = "Выбрать",
     .hint = "Выбрать видеоклип"},
    {.name = key::TrialLoadButton, .kind = Button, .page = Clips, .group = TrialGroup, .caption = "Загрузить",
     .hint = "Загрузить видеоклип"},
    {.name = key::TrialPauseButton, .kind = Button, .page = Clips, .group = TrialGroup, .caption = "Пауза"},
    {.name = key::TrialPlayButton, .kind = Button, .page = Clips, .group = TrialGroup, .caption = "Поехали"},
    {.name = key::TrialRestartButton, .kind = Button, .page = Clips, .group = TrialGroup, .caption = "С начала"},
    {.name = key::TrialCloseButton, .kind = Button, .page = Clips, .group = TrialGroup, .caption = "Закрыть "},
    {.name = key::PlayerWaitMs, .kind = Spin, .value = "0", .minimum = 0, .maximum = 1000000000, .page = Clips,
     .group = TrialGroup, .caption = "Время запуска, ms"},
    {.name = key::PlayerHandedOverLabel, .kind = Label, .page = Clips, .group = TrialGroup},
    {.name = key::SaveSettingsButtons[4], .kind = Button, .page = Clips, .caption = SaveCaption},

    // Flash window
    {.name = "TabSheet12", .kind = Page, .page = Media, .caption = "Flash анимации"},
    {.name = FlashRectGroup, .kind = GroupBox, .page = FlashPage, .caption = "Рабочее положение окна flash"},
    {.name = key::FlashLeftPx, .kind = Spin, .value = "0", .minimum = CoordMin, .maximum = CoordMax, .page = FlashPage,
     .group = FlashRectGroup, .caption = LeftCaption},
    {.name = key::FlashWidthPx, .kind = Spin, .value = "300", .minimum = 0, .maximum = SizeMax, .page = FlashPage,
     .group = FlashRectGroup, .caption = WidthCaption},
    {.name = key::FlashTopPx, .kind = Spin, .value = "0", .minimum = CoordMin, .maximum = CoordMax, .page = FlashPage,
     .group = FlashRectGroup, .caption = TopCaption},
    {.name = key::FlashHeightPx, .kind = Spin, .value = "400", .minimum = 0, .maximum = SizeMax, .page = FlashPage,
     .group = FlashRectGroup, .caption = HeightCaption},
    {.name = FlashManualGroup, .kind = GroupBox, .page = FlashPage, .caption = "Ручной запуск"},
    {.name = key::FlashManualMovie, .kind = Edit, .page = FlashPage, .group = FlashManualGroup, .caption = "Flash-ролик",
     .hint = "Этот файл используется для ручного запуска"},
    {.name = key::FlashChooseButton, .kind = Button, .page = FlashPage, .group = FlashManualGroup, .caption = "Выбрать",
     .hint = "Выбрать flash - ролик"},
    {.name = key::FlashPlayButton, .kind = Button, .page = FlashPage, .group = FlashManualGroup, .caption = "Старт",
     .hint = "Воспроизвести"},
    {.name = key::FlashCloseButton, .kind = Button, .page = FlashPage, .group = FlashManualGroup, .caption = "Стоп",
     .hint = "Закрыть окно flash"},
    {.name = key::FlashNetworkAllowed, .kind = Check, .value = "False", .page = FlashPage, .group = FlashManualGroup,
     .caption = "Разрешить роликам доступ к сети", .hint = "Без отметки flash-ролик не обращается к сети"},
    {.name = key::SaveSettingsButtons[5], .kind = Button, .page = FlashPage, .caption = SaveCaption},

    // Slide shows
    {.name = "TabSheet14", .kind = Page, .page = Media, .caption = "PowerPoint"},
    {.name = SlideRectGroup, .kind = GroupBox, .page = Slides, .caption = "Рабочее положение окна слайд-шоу"},
    {.name = key::SlideShowLeftPx, .kind = Spin, .value = "0", .minimum = CoordMin, .maximum = CoordMax, .page = Slides,
     .group = SlideRectGroup, .caption = LeftCaption},
    {.name = key::SlideShowWidthPx, .kind = Spin, .value = "300", .minimum = 0, .maximum = SizeMax, .page = Slides,
     .group = SlideRectGroup, .caption = WidthCaption},
    {.name = key::SlideShowTopPx, .kind = Spin, .value = "0", .minimum = CoordMin, .maximum = CoordMax, .page = Slides,
     .group = SlideRectGroup, .caption = TopCaption},
    {.name = key::SlideShowHeightPx, .kind = Spin, .value = "400", .minimum = 0, .maximum = SizeMax, .page = Slides,
     .group = SlideRectGroup, .caption = HeightCaption},
    {.name = DirectGroup, .kind = GroupBox, .page = Slides, .caption = "Прямой вывод на второй монитор"},
    {.name = key::SlideShowDirectOutput, .kind = Check, .value = "False", .page = Slides, .group = DirectGroup,
     .caption = "Включено"},
    {.name = "Label27", .kind = Label, .page = Slides, .group = DirectGroup,
     .caption = "Вывод  без настроек рабочего положения экрана"},
    {.name = key::OfficeVersion, .kind = Combo, .value = "11.0", .page = Slides, .group = DirectGroup,
     .caption = "Версия MS Office", .items = "11.0\n12.0\n10.0"},
    {.name = key::SlideShowDirectOnButton, .kind = Button, .page = Slides, .group = DirectGroup,
     .caption = "Включить режим прямого вывода", .hint = "Включить режим"},
    {.name = key::SlideShowDirectOffButton, .kind = Button, .page = Slides, .group = DirectGroup,
     .caption = "Выключитьь режим прямого вывода", .hint = "Выключить"},
    {.name = SlideManualGroup, .kind = GroupBox, .page = Slides, .caption = "Ручной запуск"},
    {.name = key::SlideShowFile, .kind = Edit, .value = "C:\\Program Files\\Kadrel\\kadrel777.ppt", .page = Slides,
     .group = SlideManualGroup, .caption = "Файл слайд-шоу"},
    {.name = key::SlideShowChooseButton, .kind = Button, .page = Slides, .group = SlideManualGroup, .caption = "Выбрать",
     .hint = "Выбрать слайд PowerPoint"},
    {.name = key::SlideShowStartButton, .kind = Button, .page = Slides, .group = SlideManualGroup, .caption = "Старт",
     .hint = "Запустить слайд-шоу"},
    {.name = key::SlideShowResultLabel, .kind = Label, .page = Slides, .group = SlideManualGroup,
     .caption = "Общее время  Число слайдов"},
    {.name = key::SaveSettingsButtons[6], .kind = Button, .page = Slides, .caption = SaveCaption},

    // Capture broadcast
    {.name = "TabSheet15", .kind = Page, .page = Media, .caption = "Трансляция"},
    {.name = DeviceGroup, .kind = GroupBox, .page = Capture, .caption = "Карта видеозахвата"},
    {.name = key::CaptureDevicePicker, .kind = Combo, .value = "Карта с видео-входом", .page = Capture, .group = DeviceGroup,
     .caption = "Выбор карты видеозахвата"},
    {.name = key::CaptureListButton, .kind = Button, .page = Capture, .group = DeviceGroup, .caption = "Найти",
     .hint = "Добавить все у-ва в список"},
    {.name = key::CaptureDeviceName, .kind = Edit, .page = Capture, .group = DeviceGroup, .caption = "Устройство видео захвата"},
    {.name = CaptureRectGroup, .kind = GroupBox, .page = Capture, .caption = "Рабочее положение окна вывода"},
    {.name = key::BroadcastLeftPx, .kind = Spin, .value = "0", .minimum = CoordMin, .maximum = CoordMax, .page = Capture,
     .group = CaptureRectGroup, .caption = LeftCaption},
    {.name = key::BroadcastWidthPx, .kind = Spin, .value = "300", .minimum = 0, .maximum = SizeMax, .page = Capture,
     .group = CaptureRectGroup, .caption = WidthCaption},
    {.name = key::BroadcastTopPx, .kind = Spin, .value = "0", .minimum = CoordMin, .maximum = CoordMax, .page = Capture,
     .group = CaptureRectGroup, .caption = TopCaption},
    {.name = key::BroadcastHeightPx, .kind = Spin, .value = "400", .minimum = 0, .maximum = SizeMax, .page = Capture,
     .group = CaptureRectGroup, .caption = HeightCaption},
    {.name = SoundGroup, .kind = GroupBox, .page = Capture, .caption = "Звук"},
    {.name = key::MuteDuringBroadcast, .kind = Check, .value = "False", .page = Capture, .group = SoundGroup,
     .caption = "Отключать звуковой выход", .hint = "Отключение звука при трансляции"},
    {.name = key::SoundOnButton, .kind = Button, .page = Capture, .group = SoundGroup, .caption = "Вкл",
     .hint = "Проверка функции вкл/откл звука"},
    {.name = key::SoundOffButton, .kind = Button, .page = Capture, .group = SoundGroup, .caption = "Откл",
     .hint = "Проверка функции вкл/откл звука"},
    {.name = key::CaptureStartButton, .kind = Button, .page = Capture, .caption = "Старт", .hint = "Старт трансляции"},
    {.name = key::CaptureStopButton, .kind = Button, .page = Capture, .caption = "Стоп", .hint = "Стоп видеотрансляции"},
    {.name = key::SaveSettingsButtons[7], .kind = Button, .page = Capture, .caption = SaveCaption},

    // ---- Dispatcher
    {.name = "TabSheet3", .kind = Page, .caption = "ЦУП"},
    {.name = key::DispatcherPageSet, .kind = Other, .page = Zup},

    {.name = key::DispatcherPage, .kind = Page, .page = Zup, .caption = "Диспетчер"},
    {.name = key::CurrentTime, .kind = Edit, .page = Dispatcher, .caption = "Время"},
    {.name = key::DispatcherOn, .kind = Check, .value = "False", .page = Dispatcher, .caption = "Диспетчер включен",
     .hint = "Прокат по сценарию диспетчера ЦУП"},
    {.name = key::DispatcherStart, .kind = Button, .page = Dispatcher, .caption = "Старт ", .hint = "Запустить диспетчер"},
    {.name = key::DispatcherStop, .kind = Button, .page = Dispatcher, .caption = "Стоп", .hint = "Стоп диспетчера"},
    {.name = key::DispatcherStatus, .kind = Label, .page = Dispatcher, .caption = "Не работаем"},
    {.name = key::ExplainDispatcherButton, .kind = Button, .page = Dispatcher, .caption = "Что такое ЦУП?"},
    {.name = key::HideMainWindowButton, .kind = Button, .page = Dispatcher, .caption = "Спрятать главное окно",
     .hint = "Спрятать главное окно"},
    {.name = key::ShowPanelDispatcherButton, .kind = Button, .page = Dispatcher, .caption = "Показать панель управления "},
    {.name = PlanFileGroup, .kind = GroupBox, .page = Dispatcher, .caption = "Файл текущего расписания"},
    {.name = key::PlanFilePath, .kind = Edit, .value = "Файл диспетчера (план-файл)", .page = Dispatcher,
     .group = PlanFileGroup, .caption = "План-файл"},
    {.name = key::ChoosePlanFileButton, .kind = Button, .page = Dispatcher, .group = PlanFileGroup, .caption = "Выбрать",
     .hint = "Выбрать файл диспетчера"},
    {.name = key::LoadPlanFile, .kind = Check, .value = "False", .page = Dispatcher, .group = PlanFileGroup,
     .caption = "Загрузка план-файла", .hint = "Спрашивать об обновлении файла сценария при перезагрузке"},
    {.name = key::AutoUpdatePlan, .kind = Check, .value = "False", .page = Dispatcher, .group = PlanFileGroup,
     .caption = "Автообновление расписания"},
    {.name = key::UpdateWaitSeconds, .kind = Spin, .value = "2", .minimum = 0, .maximum = 100000, .page = Dispatcher,
     .group = PlanFileGroup, .caption = "Период ожидания",
     .hint = "Проверка автообновляемого расписания на наличие в нем подходящей записи"},
    {.name = key::CurrentPlanList, .kind = Other, .page = Dispatcher, .caption = "Текущее расписание"},
    {.name = key::CurrentPlanLine, .kind = Edit, .value = "24.02.10 16:30:30|s1|00|24.02.10 16:30:30", .page = Dispatcher,
     .caption = "Следующий старт"},
    {.name = key::NextStartType, .kind = Edit, .page = Dispatcher, .caption = "Тип следующего старта"},
    {.name = MediaShowGroup, .kind = GroupBox, .page = Dispatcher, .caption = "Клип, слайд-шоу, flash "},
    {.name = key::MediaSlot, .kind = Edit, .page = Dispatcher, .group = MediaShowGroup, .caption = "Номер окна  файла ",
     .filter = F::Digits},
    {.name = key::MediaStartedAt, .kind = Edit, .page = Dispatcher, .group = MediaShowGroup, .caption = "Текущий старт",
     .filter = F::TimeDigits},
    {.name = key::MediaDuration, .kind = Edit, .page = Dispatcher, .group = MediaShowGroup, .caption = "Продолжительность ",
     .filter = F::Digits},
    {.name = key::MediaStopTime, .kind = Edit, .page = Dispatcher, .group = MediaShowGroup, .caption = "Время стопа ",
     .filter = F::TimeDigits},
    {.name = StringShowGroup, .kind = GroupBox, .page = Dispatcher, .caption = "Строка "},
    {.name = key::StringSlot, .kind = Edit, .page = Dispatcher, .group = StringShowGroup, .caption = "Номер файла строки",
     .filter = F::Digits},
    {.name = key::StringStartedAt, .kind = Edit, .page = Dispatcher, .group = StringShowGroup, .caption = "Текущий старт",
     .filter = F::TimeDigits},
    {.name = key::StringDuration, .kind = Edit, .page = Dispatcher, .group = StringShowGroup, .caption = "Продолжительность",
     .filter = F::Digits},
    {.name = key::StringStopTime, .kind = Edit, .page = Dispatcher, .group = StringShowGroup,
     .caption = "Время стопа строки", .filter = F::TimeDigits},
    {.name = SlotsGroup, .kind = GroupBox, .page = Dispatcher, .caption = "Файлы"},
    {.name = "Label28", .kind = Label, .page = Dispatcher, .group = SlotsGroup, .caption = "Файл строки (s) "},
    {.name = key::StringFileSlots[0], .kind = Edit, .page = Dispatcher, .group = SlotsGroup, .caption = "1"},
    {.name = key::StringFileSlots[1], .kind = Edit, .page = Dispatcher, .group = SlotsGroup, .caption = "2"},
    {.name = key::StringFileSlots[2], .kind = Edit, .page = Dispatcher, .group = SlotsGroup, .caption = "3"},
    {.name = key::StringFileSlots[3], .kind = Edit, .page = Dispatcher, .group = SlotsGroup, .caption = "4"},
    {.name = key::StringFileSlots[4], .kind = Edit, .page = Dispatcher, .group = SlotsGroup, .caption = "5"},
    {.name = key::StringFileSlots[5], .kind = Edit, .page = Dispatcher, .group = SlotsGroup, .caption = "6"},
    {.name = key::StringFileSlots[6], .kind = Edit, .page = Dispatcher, .group = SlotsGroup, .caption = "7"},
    {.name = key::StringFileSlots[7], .kind = Edit, .page = Dispatcher, .group = SlotsGroup, .caption = "8"},
    {.name = key::StringFileSlots[8], .kind = Edit, .page = Dispatcher, .group = SlotsGroup, .caption = "9"},
    {.name = key::StringFileSlots[9], .kind = Edit, .page = Dispatcher, .group = SlotsGroup, .caption = "0"},
    {.name = "Label29", .kind = Label, .page = Dispatcher, .group = SlotsGroup,
     .caption = "Файл клипа (k, b), flash (f), слайдов (p) "},
    {.name = key::MediaFileSlots[0], .kind = Edit, .page = Dispatcher, .group = SlotsGroup, .caption = "1"},
    {.name = key::MediaFileSlots[1], .kind = Edit, .page = Dispatcher, .group = SlotsGroup, .caption = "2"},
    {.name = key::MediaFileSlots[2], .kind = Edit, .page = Dispatcher, .group = SlotsGroup, .caption = "3"},
    {.name = key::MediaFileSlots[3], .kind = Edit, .page = Dispatcher, .group = SlotsGroup, .caption = "4"},
    {.name = key::MediaFileSlots[4], .kind = Edit, .page = Dispatcher, .group = SlotsGroup, .caption = "5"},
    {.name = key::MediaFileSlots[5], .kind = Edit, .page = Dispatcher, .group = SlotsGroup, .caption = "6"},
    {.name = key::MediaFileSlots[6], .kind = Edit, .page = Dispatcher, .group = SlotsGroup, .caption = "7"},
    {.name = key::MediaFileSlots[7], .kind = Edit, .page = Dispatcher, .group = SlotsGroup, .caption = "8"},
    {.name = key::MediaFileSlots[8], .kind = Edit, .page = Dispatcher, .group = SlotsGroup, .caption = "9"},
    {.name = key::MediaFileSlots[9], .kind = Edit, .page = Dispatcher, .group = SlotsGroup, .caption = "0"},
    {.name = PowerOffGroup, .kind = GroupBox, .page = Dispatcher, .caption = "Выключение компьютера"},
    {.name = key::PowerOffOn, .kind = Check, .value = "False", .page = Dispatcher, .group = PowerOffGroup,
     .caption = "Выключить ПК",
     .hint = "автоматическое выключение компьютера в заданное время компьютера в заданное время "},
    {.name = key::PowerOffTime, .kind = Edit, .value = "02:45:00", .page = Dispatcher, .group = PowerOffGroup,
     .caption = "Время выключения", .filter = F::TimeDigits},
    {.name = key::SaveSettingsButtons[8], .kind = Button, .page = Dispatcher, .caption = SaveCaption},

    // Planner
    {.name = "TabSheet16", .kind = Page, .page = Zup, .caption = "Планировщик"},
    {.name = PlannerGroup, .kind = GroupBox, .page = Planner, .caption = "Планировщик"},
    {.name = key::PlannerList, .kind = Other, .page = Planner, .group = PlannerGroup},
    {.name = key::PlannerHelpText, .kind = Other, .value = PlanHelp, .page = Planner, .group = PlannerGroup},
    {.name = key::PlannerLineEditor, .kind = Other, .page = Planner, .group = PlannerGroup},
    {.name = "Label30", .kind = Label, .page = Planner, .group = PlannerGroup, .caption = "Использовать"},
    {.name = key::PlannerTemplateDate, .kind = Other, .page = Planner, .group = PlannerGroup},
    {.name = key::PlannerAddButton, .kind = Button, .page = Planner, .group = PlannerGroup, .caption = "Добавить в список",
     .hint = "Добавить в список"},
    {.name = key::PlannerOpenButton, .kind = Button, .page = Planner, .group = PlannerGroup, .caption = "Открыть",
     .hint = "Открыть файл плей-листа"},
    {.name = key::PlannerSaveButton, .kind = Button, .page = Planner, .group = PlannerGroup, .caption = "Сохранить",
     .hint = "Сохранить файл плей-листа"},
    {.name = key::PlannerHelpButton, .kind = Button, .page = Planner, .group = PlannerGroup, .caption = "Справка",
     .hint = "Справка по составлению сценария"},
    {.name = RedateGroup, .kind = GroupBox, .page = Planner, .group = PlannerGroup, .caption = "Смена дат списка"},
    {.name = "Label31", .kind = Label, .page = Planner, .group = RedateGroup, .caption = "С"},
    {.name = key::RedateFrom, .kind = Other, .page = Planner, .group = RedateGroup},
    {.name = "Label32", .kind = Label, .page = Planner, .group = RedateGroup, .caption = "на"},
    {.name = key::RedateTo, .kind = Other, .page = Planner, .group = RedateGroup},
    {.name = key::RedateButton, .kind = Button, .page = Planner, .group = RedateGroup, .caption = "Заменить",
     .hint = "Заменить дату во всех строках списка"},

    // Port and speaker signals
    {.name = "TabSheet17", .kind = Page, .page = Zup, .caption = "Порты диспетчера"},
    {.name = "Label33", .kind = Label, .page = Ports, .caption = PortsHelp},
    {.name = PortStringGroup, .kind = GroupBox, .page = Ports, .caption = "Строка "},
    {.name = key::StringStartBeep, .kind = Check, .value = "False", .page = Ports, .group = PortStringGroup,
     .caption = "Бип старт включен"},
    {.name = key::StringStopBeep, .kind = Check, .value = "False", .page = Ports, .group = PortStringGroup,
     .caption = "Бип стоп включен"},
    {.name = key::StringPortControl, .kind = Check, .value = "False", .page = Ports, .group = PortStringGroup,
     .caption = "Включить управление LPT1"},
    {.name = key::StringTestPin, .kind = Spin, .value = "2", .minimum = 2, .maximum = 9, .page = Ports,
     .group = PortStringGroup, .caption = PinCaption},
    {.name = PortStringPins, .kind = GroupBox, .page = Ports, .group = PortStringGroup, .caption = "Пин-тест"},
    {.name = key::StringPinOnButton, .kind = Button, .page = Ports, .group = PortStringPins, .caption = "ON", .hint = "ON"},
    {.name = key::StringPinOffButton, .kind = Button, .page = Ports, .group = PortStringPins, .caption = "OFF", .hint = "OFF"},
    {.name = PortClipGroup, .kind = GroupBox, .page = Ports, .caption = "Клип (слайд-шоу)"},
    {.name = key::ClipStartBeep, .kind = Check, .value = "False", .page = Ports, .group = PortClipGroup,
     .caption = "Бип старт включен"},
    {.name = key::ClipStopBeep, .kind = Check, .value = "False", .page = Ports, .group = PortClipGroup,
     .caption = "Бип стоп включен"},
    {.name = key::ClipPortControl, .kind = Check, .value = "False", .page = Ports, .group = PortClipGroup,
     .caption = "Включить управление LPT1"},
    {.name = key::SignalPin, .kind = Spin, .value = "9", .minimum = 2, .maximum = 9, .page = Ports,
     .group = PortClipGroup, .caption = PinCaption},
    {.name = PortClipPins, .kind = GroupBox, .page = Ports, .group = PortClipGroup, .caption = "Пин-тест"},
    {.name = key::ClipPinOnButton, .kind = Button, .page = Ports, .group = PortClipPins, .caption = "ON", .hint = "ON"},
    {.name = key::ClipPinOffButton, .kind = Button, .page = Ports, .group = PortClipPins, .caption = "OFF", .hint = "OFF"},
    {.name = BeepGroup, .kind = GroupBox, .page = Ports, .caption = "Характеристики бип "},
    {.name = key::StringStartToneHz, .kind = Edit, .value = "100", .minimum = 0, .maximum = ToneMaxHz, .integer = true, .page = Ports, .group = BeepGroup, .caption = "Строка старт",
     .filter = F::Digits},
    {.name = key::StringStopToneHz, .kind = Edit, .value = "200", .minimum = 0, .maximum = ToneMaxHz, .integer = true, .page = Ports, .group = BeepGroup, .caption = "Строка стоп",
     .filter = F::Digits},
    {.name = key::StartToneHz, .kind = Edit, .value = "300", .minimum = 0, .maximum = ToneMaxHz, .integer = true, .page = Ports, .group = BeepGroup, .caption = "Клип старт",
     .filter = F::Digits},
    {.name = key::StopToneHz, .kind = Edit, .value = "400", .minimum = 0, .maximum = ToneMaxHz, .integer = true, .page = Ports, .group = BeepGroup, .caption = "Клип стоп",
     .filter = F::Digits},
    {.name = key::SlideStartToneHz, .kind = Edit, .value = "300", .minimum = 0, .maximum = ToneMaxHz, .integer = true, .page = Ports, .group = BeepGroup, .caption = "Слайд старт",
     .filter = F::Digits},
    {.name = key::SlideStopToneHz, .kind = Edit, .value = "400", .minimum = 0, .maximum = ToneMaxHz, .integer = true, .page = Ports, .group = BeepGroup, .caption = "Слайд стоп",
     .filter = F::Digits},
    {.name = key::ToneLengthMs, .kind = Edit, .value = "200", .minimum = 0, .maximum = ToneLengthMaxMs, .integer = true, .page = Ports, .group = BeepGroup, .caption = "Длительность",
     .filter = F::Digits},
    {.name = key::AllowPortControl, .kind = Check, .value = "False", .page = Ports, .caption = "Разрешить  управление LPT1 "},
    {.name = key::ParallelPortDevice, .kind = Edit, .value = "/dev/parport0", .page = Ports, .caption = "Устройство порта LPT1",
     .hint = "Файл устройства параллельного порта (ppdev)"},

    // ---- FTP exchange
    {.name = "TabSheet4", .kind = Page, .caption = "FTP"},
    {.name = key::FtpPageSet, .kind = Other, .page = Ftp},

    // Download
    {.name = "TabSheet18", .kind = Page, .page = Ftp, .caption = "Прием"},
    {.name = key::FtpReceiveInfoButton, .kind = Button, .page = Receive, .caption = "Информация",
     .hint = "Об автоматическом FTP обмене"},
    {.name = ReceiveGroup, .kind = GroupBox, .page = Receive, .caption = "Ресурс для скачивания"},
    {.name = key::FtpReceiveHost, .kind = Edit, .value = "ftp.example.com", .page = Receive, .group = ReceiveGroup,
     .caption = "ftp адрес"},
    {.name = key::FtpReceivePort, .kind = Edit, .value = "21", .integer = true, .page = Receive, .group = ReceiveGroup, .caption = "порт"},
    {.name = key::FtpReceiveUser, .kind = Edit, .value = "user", .page = Receive, .group = ReceiveGroup, .caption = "Логин"},
    {.name = key::FtpReceivePassword, .kind = Edit, .page = Receive, .group = ReceiveGroup, .caption = "Пароль"},
    {.name = key::FtpReceiveRemoteFolder, .kind = Edit, .value = "MyDirFTP1", .page = Receive, .group = ReceiveGroup,
     .caption = "Полный путь к директории на ресурсе \"от корня\"", .hint = "Например /usr/my"},
    {.name = key::FtpReceiveLocalFolder, .kind = Edit, .value = "MyLocDirFTP1", .page = Receive, .group = ReceiveGroup,
     .caption = "Путь к локальной папке"},
    {.name = key::FtpLocalFolderButton, .kind = Button, .page = Receive, .group = ReceiveGroup, .caption = "Выбрать",
     .hint = "Выбрать папку "},
    {.name = key::FtpReceivePermanentLink, .kind = Check, .value = "False", .page = Receive, .group = ReceiveGroup,
     .caption = "Постоянное сетевое подключение"},
    {.name = key::FtpReceivePassive, .kind = Check, .value = "False", .page = Receive, .group = ReceiveGroup,
     .caption = "Пассивный режим",
     .hint = "Соединения для данных открывает эта машина: нужно, когда она за маршрутизатором (NAT) или сетевым экраном"},
    {.name = key::FtpReceiveConnectButton, .kind = Button, .page = Receive, .group = ReceiveGroup, .caption = "Соединиться",
     .hint = "Соединиться"},
    {.name = key::FtpReceiveDisconnectButton, .kind = Button, .page = Receive, .group = ReceiveGroup, .caption = "Отсоединиться",
     .hint = "Отсоединиться"},
    {.name = ReceiveAutoGroup, .kind = GroupBox, .page = Receive, .caption = "Скачивание"},
    {.name = key::FtpAutoDownload, .kind = Check, .value = "False", .page = Receive, .group = ReceiveAutoGroup,
     .caption = "Автоматическое скачивание"},
    {.name = key::FtpDownloadIntervalMin, .kind = Spin, .value = "5", .minimum = 5, .maximum = 2880, .page = Receive,
     .group = ReceiveAutoGroup, .caption = "Интервал в минутах"},
    {.name = key::FtpReceiveLinkMin, .kind = Spin, .value = "3", .minimum = 3, .maximum = 2880, .page = Receive,
     .group = ReceiveAutoGroup, .caption = "Время соединения"},
    {.name = key::FtpMediaMaxMb, .kind = Spin, .value = "2048", .minimum = 1, .maximum = 1048576, .page = Receive,
     .group = ReceiveAutoGroup, .caption = "Наибольший медиафайл, МБ",
     .hint = "Файл больше этого (кроме план-файлов и файлов строк) не скачивается; прежний остается"},
    {.name = key::FtpDownloadButton, .kind = Button, .page = Receive, .group = ReceiveAutoGroup,
     .caption = "Скачать файлы с ресурса"},
    {.name = key::FtpDownloadedList, .kind = Other, .page = Receive, .group = ReceiveAutoGroup, .caption = "Список скачаных файлов"},
    {.name = ReceiveDialGroup, .kind = GroupBox, .page = Receive,
     .caption = "Подключение (не постоянное) для скачивания"},
    {.name = key::DialReceiveListButton, .kind = Button, .page = Receive, .group = ReceiveDialGroup, .caption = "Список",
     .hint = "Выбрать соединение"},
    {.name = key::DialReceiveList, .kind = Other, .page = Receive, .group = ReceiveDialGroup, .caption = "Список соеденений"},
    {.name = key::DialReceiveEntry, .kind = Edit, .page = Receive, .group = ReceiveDialGroup, .caption = "Выбранное"},
    {.name = key::DialReceiveButton, .kind = Button, .page = Receive, .group = ReceiveDialGroup, .caption = "Соединиться",
     .hint = "Соединиться"},
    {.name = key::HangUpReceiveButton, .kind = Button, .page = Receive, .group = ReceiveDialGroup, .caption = "Отсоединиться",
     .hint = "Отсоединиться"},
    {.name = key::SaveSettingsButtons[10], .kind = Button, .page = Receive, .caption = RewriteCaption},

    // Upload
    {.name = "TabSheet19", .kind = Page, .page = Ftp, .caption = "Передача"},
    {.name = key::FtpSendInfoButton, .kind = Button, .page = Send, .caption = "Информация",
     .hint = "Об автоматическом FTP обмене"},
    {.name = SendGroup, .kind = GroupBox, .page = Send, .caption = "Ресурс для закачки"},
    {.name = key::FtpSendHost, .kind = Edit, .value = "ftp.example.com", .page = Send, .group = SendGroup,
     .caption = "ftp адрес"},
    {.name = key::FtpSendPort, .kind = Edit, .value = "21", .integer = true, .page = Send, .group = SendGroup, .caption = "порт"},
    {.name = key::FtpSendUser, .kind = Edit, .value = "user", .page = Send, .group = SendGroup, .caption = "Логин"},
    {.name = key::FtpSendPassword, .kind = Edit, .page = Send, .group = SendGroup, .caption = "Пароль"},
    {.name = key::FtpSendRemoteFolder, .kind = Edit, .value = "MyDirFTP2", .page = Send, .group = SendGroup,
     .caption = "Полный путь к директории на ресурсе \"от корня\"", .hint = "Например /usr/my"},
    {.name = key::FtpSendPermanentLink, .kind = Check, .value = "False", .page = Send, .group = SendGroup,
     .caption = "Постоянное сетевое подключение"},
    {.name = key::FtpSendPassive, .kind = Check, .value = "False", .page = Send, .group = SendGroup,
     .caption = "Пассивный режим",
     .hint = "Соединения для данных открывает эта машина: нужно, когда она за маршрутизатором (NAT) или сетевым экраном"},
    {.name = key::FtpSendConnectButton, .kind = Button, .page = Send, .group = SendGroup, .caption = "Соединиться",
     .hint = "Соединиться"},
    {.name = key::FtpSendDisconnectButton, .kind = Button, .page = Send, .group = SendGroup, .caption = "Отсоединиться",
     .hint = "Отсоединиться"},
    {.name = SendAutoGroup, .kind = GroupBox, .page = Send, .caption = "Закачка"},
    {.name = key::FtpAutoUpload, .kind = Check, .value = "False", .page = Send, .group = SendAutoGroup,
     .caption = "Автоматическое закачивание"},
    {.name = key::FtpUploadIntervalMin, .kind = Spin, .value = "5", .minimum = 5, .maximum = 2880, .page = Send,
     .group = SendAutoGroup, .caption = "Интервал в минутах"},
    {.name = key::FtpSendLinkMin, .kind = Spin, .value = "3", .minimum = 3, .maximum = 2880, .page = Send,
     .group = SendAutoGroup, .caption = "Время соединения"},
    {.name = key::FtpPublishString, .kind = Check, .value = "False", .page = Send, .group = SendAutoGroup,
     .caption = "Текущую строку в виде файла run_string.htm"},
    {.name = key::FtpAddFileButton, .kind = Button, .page = Send, .group = SendAutoGroup, .caption = "Добавить файл",
     .hint = "Выбрать файл для закачки"},
    {.name = key::FtpUploadList, .kind = Other, .page = Send, .group = SendAutoGroup, .caption = "Список для закачки"},
    {.name = key::FtpUploadButton, .kind = Button, .page = Send, .group = SendAutoGroup, .caption = "Закачать файлы на ресурс"},
    {.name = SendDialGroup, .kind = GroupBox, .page = Send, .caption = "Подключение (не постоянное) для закачки "},
    {.name = key::DialSendListButton, .kind = Button, .page = Send, .group = SendDialGroup, .caption = "Список",
     .hint = "Выбрать соединение"},
    {.name = key::DialSendList, .kind = Other, .page = Send, .group = SendDialGroup, .caption = "Список соеденений"},
    {.name = key::DialSendEntry, .kind = Edit, .page = Send, .group = SendDialGroup, .caption = "Выбранное"},
    {.name = key::DialSendButton, .kind = Button, .page = Send, .group = SendDialGroup, .caption = "Соединиться",
     .hint = "Соединиться"},
    {.name = key::HangUpSendButton, .kind = Button, .page = Send, .group = SendDialGroup, .caption = "Отсоединиться",
     .hint = "Отсоединиться"},
    {.name = ScreenStatusGroup, .kind = GroupBox, .page = Send, .caption = "Состояние экрана"},
    {.name = key::ScreenName, .kind = Edit, .page = Send, .group = ScreenStatusGroup, .caption = "Имя экрана",
     .hint = "Латинские буквы, цифры, - и _; пусто: имя компьютера", .filter = F::NameCharacters},
    {.name = key::SendScreenStatus, .kind = Check, .value = "False", .page = Send, .group = ScreenStatusGroup,
     .caption = "Отправлять состояние экрана"},
    {.name = key::ScreenStatusPeriodMin, .kind = Spin, .value = "5", .minimum = 1, .maximum = 1440, .page = Send,
     .group = ScreenStatusGroup, .caption = "Период в минутах"},
    {.name = key::SaveSettingsButtons[11], .kind = Button, .page = Send, .caption = RewriteCaption},

    // ---- Internet: web window and RSS
    {.name = "TabSheet5", .kind = Page, .caption = "Интернет"},
    {.name = key::InternetPageSet, .kind = Other, .page = Internet},

    {.name = "TabSheet20", .kind = Page, .page = Internet, .caption = "WWW"},
    {.name = key::WebHelpButton, .kind = Button, .page = Web, .caption = "Справка", .hint = "Об интернет-сервисе"},
    {.name = AddressGroup, .kind = GroupBox, .page = Web, .caption = "Адреса ресурсов для диспетчера (без http://)"},
    {.name = "Label34", .kind = Label, .page = Web, .group = AddressGroup, .caption = "Сегодня"},
    {.name = key::WebTodayAddresses[0], .kind = Edit, .page = Web, .group = AddressGroup, .caption = "1"},
    {.name = key::WebTodayAddresses[1], .kind = Edit, .page = Web, .group = AddressGroup, .caption = "2"},
    {.name = key::WebTodayAddresses[2], .kind = Edit, .page = Web, .group = AddressGroup, .caption = "3"},
    {.name = key::WebTodayAddresses[3], .kind = Edit, .page = Web, .group = AddressGroup, .caption = "4"},
    {.name = key::WebTodayAddresses[4], .kind = Edit, .page = Web, .group = AddressGroup, .caption = "5"},
    {.name = key::WebTodayAddresses[5], .kind = Edit, .page = Web, .group = AddressGroup, .caption = "6"},
    {.name = key::WebTodayAddresses[6], .kind = Edit, .page = Web, .group = AddressGroup, .caption = "7"},
    {.name = key::WebTodayAddresses[7], .kind = Edit, .page = Web, .group = AddressGroup, .caption = "8"},
    {.name = key::WebTodayAddresses[8], .kind = Edit, .page = Web, .group = AddressGroup, .caption = "9"},
    {.name = key::WebTodayAddresses[9], .kind = Edit, .page = Web, .group = AddressGroup, .caption = "0"},
    {.name = "Label35", .kind = Label, .page = Web, .group = AddressGroup, .caption = "Завтра"},
    {.name = key::WebTomorrowAddresses[0], .kind = Edit, .page = Web, .group = AddressGroup, .caption = "1"},
    {.name = key::WebTomorrowAddresses[1], .kind = Edit, .page = Web, .group = AddressGroup, .caption = "2"},
    {.name = key::WebTomorrowAddresses[2], .kind = Edit, .page = Web, .group = AddressGroup, .caption = "3"},
    {.name = key::WebTomorrowAddresses[3], .kind = Edit, .page = Web, .group = AddressGroup, .caption = "4"},
    {.name = key::WebTomorrowAddresses[4], .kind = Edit, .page = Web, .group = AddressGroup, .caption = "5"},
    {.name = key::WebTomorrowAddresses[5], .kind = Edit, .page = Web, .group = AddressGroup, .caption = "6"},
    {.name = key::WebTomorrowAddresses[6], .kind = Edit, .page = Web, .group = AddressGroup, .caption = "7"},
    {.name = key::WebTomorrowAddresses[7], .kind = Edit, .page = Web, .group = AddressGroup, .caption = "8"},
    {.name = key::WebTomorrowAddresses[8], .kind = Edit, .page = Web, .group = AddressGroup, .caption = "9"},
    {.name = key::WebTomorrowAddresses[9], .kind = Edit, .page = Web, .group = AddressGroup, .caption = "0"},
    {.name = key::WebTestNumber, .kind = Spin, .value = "1", .minimum = 0, .maximum = 9, .page = Web,
     .group = AddressGroup, .caption = "Номер окна", .hint = "Номер окна (сегодня)"},
    {.name = key::WebTestButton, .kind = Button, .page = Web, .group = AddressGroup, .caption = "Тест-Просмотр"},
    {.name = WebWindowGroup, .kind = GroupBox, .page = Web, .caption = "Окно вывода сайта"},
    {.name = key::WebTopPx, .kind = Edit, .value = "0", .minimum = CoordMin, .maximum = CoordMax, .integer = true, .page = Web, .group = WebWindowGroup,
     .caption = "От верхней кромки экрана TV", .filter = F::Digits},
    {.name = key::WebLeftPx, .kind = Edit, .value = "600", .minimum = CoordMin, .maximum = CoordMax, .integer = true, .page = Web, .group = WebWindowGroup,
     .caption = "От левой кромки экрана", .filter = F::Digits},
    {.name = key::WebWidthPx, .kind = Edit, .value = "800", .minimum = 0, .maximum = SizeMax, .integer = true, .page = Web, .group = WebWindowGroup, .caption = WidthCaption,
     .filter = F::Digits},
    {.name = key::WebHeightPx, .kind = Edit, .value = "600", .minimum = 0, .maximum = SizeMax, .integer = true, .page = Web, .group = WebWindowGroup, .caption = HeightCaption,
     .filter = F::Digits},
    {.name = key::WebPanelHeightPx, .kind = Edit, .value = "800", .integer = true, .page = Web, .group = WebWindowGroup,
     .caption = "Высота перемещаемого окна ", .filter = F::TimeDigits},
    {.name = key::WebLoadAllowance, .kind = Spin, .value = "0", .minimum = 0, .maximum = 3600, .page = Web,
     .group = WebWindowGroup, .caption = "Поправка на загрузку страницы"},
    {.name = CrawlGroup, .kind = GroupBox, .page = Web, .caption = "Титрование и обновление"},
    {.name = key::WebCrawlOn, .kind = Check, .value = "False", .page = Web, .group = CrawlGroup,
     .caption = "Вкл. титрование "},
    {.name = key::WebCrawlSlowdown, .kind = Spin, .value = "1", .minimum = 0, .maximum = 10, .page = Web, .group = CrawlGroup,
     .caption = "Замедление"},
    {.name = key::WebCrawlStepPx, .kind = Spin, .value = "2", .minimum = 0, .maximum = 10, .page = Web, .group = CrawlGroup,
     .caption = "шаг"},
    {.name = key::WebRefreshOn, .kind = Check, .value = "False", .page = Web, .group = CrawlGroup,
     .caption = "Автообновление каждые"},
    {.name = key::WebRefreshPeriodMin, .kind = Spin, .value = "5", .minimum = 5, .maximum = 2880, .page = Web,
     .group = CrawlGroup, .caption = "мин."},
    {.name = WebManualGroup, .kind = GroupBox, .page = Web, .caption = "Ручной вывод сайта"},
    {.name = key::WebManualAddress, .kind = Edit, .value = "www.example.com", .page = Web, .group = WebManualGroup,
     .caption = "Адрес сайта (без http://)"},
    {.name = key::WebViewButton, .kind = Button, .page = Web, .group = WebManualGroup, .caption = "Просмотр"},
    {.name = key::WebCloseButton, .kind = Button, .page = Web, .group = WebManualGroup, .caption = "Закрыть сайт"},
    {.name = key::WebPreviewButton, .kind = Button, .page = Web, .group = WebManualGroup,
     .caption = "Предварительный просмотр"},
    {.name = PreviewGroup, .kind = GroupBox, .page = Web, .caption = "Прямой вывод контента с ресурса"},
    {.name = key::WebPreview, .kind = Other, .page = Web, .group = PreviewGroup},
    {.name = key::SaveSettingsButtons[9], .kind = Button, .page = Web, .caption = RewriteCaption},

    {.name = "TabSheet21", .kind = Page, .page = Internet, .caption = "RSS"},
    {.name = RssGroup, .kind = GroupBox, .page = Rss, .caption = "RSS"},
    {.name = key::RssAddress, .kind = Edit, .page = Rss, .group = RssGroup, .caption = "Адрес RSS-канала"},
    {.name = key::RssAtProgramStart, .kind = Check, .value = "False", .page = Rss, .group = RssGroup,
     .caption = "Разрешить автозапуск RSS при загрузке Kadrel7",
     .hint = "Разрешить автоскачивание строк из RSS в бегущую строку"},
    {.name = key::RssAutoUpdate, .kind = Check, .value = "False", .page = Rss, .group = RssGroup,
     .caption = "Автообновление каждые", .hint = "Автообновления RSS и WEB"},
    {.name = key::RssIntervalMin, .kind = Spin, .value = "5", .minimum = 5, .maximum = 2880, .page = Rss, .group = RssGroup,
     .caption = "мин."},
    {.name = key::RssLoadButton, .kind = Button, .page = Rss, .group = RssGroup, .caption = "Загрузить",
     .hint = "Загрузить RSS-контент в строку"},

    // ---- File dialogs
    {.name = key::OpenStringDialog, .kind = FileDialog,
     .dialogFilter = "Строковые файлы (*.str)|*.str|Tекст (*.txt)|*.txt|Все|*.*", .dialogTitle = "Открыть файл строки"},
    {.name = key::SaveStringDialog, .kind = FileDialog, .dialogFilter = "Строковые файлы(str)|*.str|Все|*.*",
     .dialogTitle = "Сохранить файл строки"},
    {.name = "SaveDialog3", .kind = FileDialog, .dialogFilter = "Файлы титр (*.rtf)|*.rtf|Все|*.*",
     .dialogTitle = "Сохранить титры"},
    {.name = key::IconFileDialog, .kind = FileDialog,
     .dialogFilter = "Графические файлы|*.bmp;*.wmf;*.tif|Анимация|*.avi", .dialogTitle = "Файл иконки"},
    {.name = key::TrialFileDialog, .kind = FileDialog,
     .dialogFilter = "Клипы AVI (*.avi)|*.avi|Файлы DVD MPG (*.vob)|*.vob|Все файлы|*.*|Файлы DVD IFO (*.ifo)|*.ifo",
     .dialogTitle = "Выбрать видеоклип"},
    {.name = key::PlayerProgramDialog, .kind = FileDialog,
     .dialogFilter = "Файл плеера (BSplayer.exe)|BSplayer.exe|Другой файл|*.*",
     .dialogTitle = "Путь к внешнему плееру"},
    {.name = key::FlashMovieDialog, .kind = FileDialog, .dialogFilter = "Flash (swf)|*.swf|Другие файлы|*.*",
     .dialogTitle = "Выбрать flash - ролик"},
    {.name = key::SlideShowDialog, .kind = FileDialog,
     .dialogFilter = "Файлы слайдов (*.ppt, *.pptx, *.odp)|*.ppt;*.pptx;*.odp|Все файлы|*.*",
     .dialogTitle = "Выбрать слайд PowerPoint"},
    {.name = key::PlanFileDialog, .kind = FileDialog, .dialogFilter = "План-файл (*.pln)|*.pln",
     .dialogTitle = "Файл диспетчера"},
    {.name = key::StringSlotDialog, .kind = FileDialog,
     .dialogFilter = "Строковые файлы (*.str)|*.str|Файлы титр (*.rtf)|*.rtf|Все|*.*",
     .dialogTitle = "Файл строки для диспетчера"},
    {.name = key::MediaSlotDialog, .kind = FileDialog,
     .dialogFilter = "Клипы AVI (*.avi)|*.avi|Flash (*.swf)|*.swf|Слайды (*.ppt, *.pptx, *.odp)|*.ppt;*.pptx;*.odp|"
                     "Файлы DVD MPG (*.vob)|*.vob|Другие файлы|*.*|Сценарии DVD IFO (*.ifo)|*.ifo",
     .dialogTitle = "Файл для диспетчера"},
    {.name = key::PlanSaveDialog, .kind = FileDialog, .dialogFilter = "Файлы диспетчера(*.pln)|*.pln",
     .dialogTitle = "Сохранить план-файл"},
    {.name = key::FtpAddFileDialog, .kind = FileDialog, .dialogFilter = "Все файлы|*.*",
     .dialogTitle = "Выбрать файл для закачки"},

    // ---- Timers (not visual; .value is the design interval in ms, "" = set per use)
    {.name = key::ClockTimer, .kind = Other, .value = "1000"},
    {.name = key::StartTimer, .kind = Other},
    {.name = key::StringStopTimer, .kind = Other},
    {.name = key::ClipStopTimer, .kind = Other},
    {.name = key::PlayerStopTimer, .kind = Other},
    {.name = key::SlideShowStopTimer, .kind = Other},
    {.name = key::FlashStopTimer, .kind = Other},
    {.name = key::WebStopTimer, .kind = Other},
    {.name = key::BroadcastStopTimer, .kind = Other},
    {.name = key::PlayerHandOverTimer, .kind = Other, .value = "100"},
    {.name = key::CrawlTimer, .kind = Other},
    {.name = key::RefreshTimer, .kind = Other, .value = "60000"},
    {.name = key::SlideShowLengthTimer, .kind = Other, .value = "5000"},
    {.name = key::FtpDownloadTimer, .kind = Other, .value = "360000"},
    {.name = key::FtpUploadTimer, .kind = Other, .value = "360000"},
    {.name = key::FtpReceiveLinkTimer, .kind = Other, .value = "60000"},
    {.name = key::FtpSendLinkTimer, .kind = Other, .value = "60000"},
    {.name = key::RssTimer, .kind = Other, .value = "60000"},
    {.name = "Timer7", .kind = Other},
    {.name = key::OnTopTimer, .kind = Other},
};
// clang-format on

static_assert(keysFitRows(table), "a key constant names a row of another kind");

} // namespace

// The one way out of this unit for the table, which has internal linkage. The span refers to the
// array and copies nothing; the array lasts as long as the program, so callers may keep the span
// or pointers to its rows. The rows are const and come in the same order at each call, which lets
// an index into the span identify a row.
std::span<const Component> componentTable()
{
    // The array converts to a span whose length is taken from its type, so a row added to the
    // table needs no count to be updated. The result covers the whole table, including pages,
    // labels, dialogs and timers; a caller that wants settings only has to filter with isSetting.
    return table;
}

} // namespace kadrel
