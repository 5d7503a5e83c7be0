/*
 * Holds the constant description of the panel's components: one row each with its key, its kind
 * and, where it has them, its group, caption, hint and starting value. controlPanelTable() hands
 * the rows out as a read-only view, and the panel window walks the same rows to put captions,
 * hints and values on its widgets. Row order carries meaning, because the language file is stored
 * backwards: TrayMainWindowItem, the last row, gives its first line, and DispatcherRunningLabel,
 * the first row, gives its last. Inserting, removing or moving a row therefore shifts the lines of
 * existing files.
 */
#include "control_panel_table.h"

#include "settings/keys.h"

namespace kadrel {

namespace {

using enum Kind;

// Only the kinds matter for the file: edit fields keep their hint, labels and
// group boxes their caption, buttons "caption|hint"; the list box, the plain
// check box, the popup menu and its items have an empty line. Their texts are
// kept here all the same, as the window shows them.
constexpr Component table[] = {
    {.name = key::panel::DispatcherRunningLabel, .kind = Label, .caption = "Диспетчер запущен!"},
    {.name = key::panel::BroadcastGroup, .kind = GroupBox, .caption = "Tрансляция"}, // Latin T, as it always was
    {.name = key::panel::BroadcastStopButton,
     .kind = Button,
     .group = "GroupBox2",
     .hint = "Стоп видеотрансляции захвата видео"},
    {.name = key::panel::BroadcastStartButton,
     .kind = Button,
     .group = "GroupBox2",
     .hint = "Старт трансляции захвата  видео"},
    {.name = key::panel::PhraseList, .kind = Other},
    {.name = key::panel::PhraseEntry,
     .kind = Edit,
     .value = "Строка для добавления в перечень",
     .hint = "Поле набора строки для ввода в перечень"},
    {.name = key::panel::ClockGroup, .kind = GroupBox, .caption = "Текст  часов"},
    {.name = key::panel::ClockSourceLabel, .kind = Label, .group = "GroupBox1", .caption = "Из перечня (внизу)"},
    {.name = key::panel::ClockFromSettingsButton,
     .kind = Button,
     .group = "GroupBox1",
     .hint = "Вывести текст  часов из настроек"},
    // "вместe c": the "e" and the "c" are Latin letters.
    {.name = key::panel::ClockFromListButton,
     .kind = Button,
     .group = "GroupBox1",
     .hint = "Вывести текст вместe c часами"},
    {.name = key::panel::ClockVisibleBox, .kind = Other, .group = "GroupBox1", .hint = "Видимость часов"},
    {.name = key::panel::SendButton, .kind = Button, .caption = "Вывести в бегущую строку"},
    {.name = key::panel::StopButton, .kind = Button, .caption = "Остановить", .hint = "Остановить движение строки"},
    {.name = key::panel::MainWindowButton, .kind = Button, .caption = "Главное окно", .hint = "Вывести окно настроек"},
    {.name = key::panel::HideButton,
     .kind = Button,
     .caption = "Свернуть",
     .hint = "Свернуть программу в значек на Systray"},
    {.name = key::panel::AddButton, .kind = Button, .caption = "Добавить в перечень"},
    {.name = key::panel::DeleteButton, .kind = Button, .caption = "Удалить из перечня"},
    {.name = key::panel::ContinueButton, .kind = Button, .caption = "Продолжить", .hint = "Продолжить движение строки"},
    {.name = key::panel::OnTopButton,
     .kind = Button,
     .caption = "Строка поверх всего",
     .hint = "Вывод строки поверх всех окон"},
    {.name = key::panel::RestartButton, .kind = Button, .caption = "С начала блока"},
    {.name = key::panel::FlashGroup, .kind = GroupBox, .caption = "Flash"},
    {.name = key::panel::FlashStopButton, .kind = Button, .group = "GroupBox3", .hint = "Стоп flash"},
    {.name = key::panel::FlashStartButton, .kind = Button, .group = "GroupBox3", .hint = "Старт flash"},
    {.name = key::panel::ClipGroup, .kind = GroupBox, .caption = "AVI"},
    {.name = key::panel::ClipStopButton, .kind = Button, .group = "GroupBox4", .hint = "Стоп видео клипа"},
    {.name = key::panel::ClipStartButton, .kind = Button, .group = "GroupBox4", .hint = "Видео клип"},
    {.name = key::panel::ExitButton, .kind = Button, .hint = "Выход из программы "},
    {.name = key::panel::CurrentTime, .kind = Edit},
    {.name = key::panel::DispatcherGroup, .kind = GroupBox, .caption = "ЦУП"},
    {.name = key::panel::DispatcherStartButton, .kind = Button, .group = "GroupBox5", .hint = "Запустить диспетчер"},
    {.name = key::panel::DispatcherStopButton, .kind = Button, .group = "GroupBox5", .hint = "Стоп диспетчера"},
    {.name = key::panel::DispatcherSettingsButton,
     .kind = Button,
     .group = "GroupBox5",
     .hint = "Показать настройки диспетчера"},
    {.name = key::panel::NextStart, .kind = Edit, .group = "GroupBox5", .hint = "Следующий старт"},
    {.name = key::panel::StringStopTime, .kind = Edit, .group = "GroupBox5", .hint = "Время стопа текущей строки"},
    {.name = key::panel::MediaStopTime, .kind = Edit, .group = "GroupBox5", .hint = "Время стопа текущего слайд-шоу"},
    {.name = key::panel::TrayMenu, .kind = Other},
    {.name = key::panel::TrayOnTopItem, .kind = Other, .caption = "Строка поверх всего"},
    {.name = key::panel::TrayPanelItem, .kind = Other, .caption = "Панель управления"},
    {.name = key::panel::TrayMainWindowItem, .kind = Other, .caption = "Главное окно"},
};

// Evaluated while compiling, which the constexpr table makes possible. A row and the key constant
// naming it have to agree on the kind, so a change to only one of them shows up as a failed build,
// not at run time.
static_assert(keysFitRows(table), "a key constant names a row of another kind");

} // namespace

// Rows are found by their key, not by position, when the window binds them. A button row without a
// caption depends on pictureFor() in the panel window for its face: the twelve such rows here each
// have a picture there, and a new one without a picture would appear as a blank button.
std::span<const Component> controlPanelTable()
{
    // The span refers to the array itself, without a copy. The array has static storage, so the
    // view stays valid until the program ends and callers may keep it.
    return table;
}

} // namespace kadrel
