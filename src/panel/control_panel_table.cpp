#include "control_panel_table.h"

namespace kadrel {

namespace {

using enum Kind;

// Only the kinds matter for the file: edit fields keep their hint, labels and
// group boxes their caption, buttons "caption|hint"; the list box, the plain
// check box, the popup menu and its items have an empty line. Their texts are
// kept here all the same, as the window shows them.
constexpr Component table[] = {
    {.name = "Label1", .kind = Label, .caption = "Диспетчер запущен!"},
    {.name = "GroupBox2", .kind = GroupBox, .caption = "Tрансляция"}, // Latin T, as it always was
    {.name = "SCButton26", .kind = Button, .group = "GroupBox2", .hint = "Стоп видеотрансляции захвата видео"},
    {.name = "SCButton63", .kind = Button, .group = "GroupBox2", .hint = "Старт трансляции захвата  видео"},
    {.name = "ListBox1", .kind = Other},
    {.name = "SCEdit1", .kind = Edit, .value = "Строка для добавления в перечень",
     .hint = "Поле набора строки для ввода в перечень"},
    {.name = "GroupBox1", .kind = GroupBox, .caption = "Текст  часов"},
    {.name = "Label3", .kind = Label, .group = "GroupBox1", .caption = "Из перечня (внизу)"},
    {.name = "SCButton12", .kind = Button, .group = "GroupBox1", .hint = "Вывести текст  часов из настроек"},
    // "вместe c": the "e" and the "c" are Latin letters.
    {.name = "SCButton9", .kind = Button, .group = "GroupBox1", .hint = "Вывести текст вместe c часами"},
    {.name = "CheckBox1", .kind = Other, .group = "GroupBox1", .hint = "Видимость часов"},
    {.name = "SCButton1", .kind = Button, .caption = "Вывести в бегущую строку"},
    {.name = "SCButton2", .kind = Button, .caption = "Остановить", .hint = "Остановить движение строки"},
    {.name = "SCButton3", .kind = Button, .caption = "Главное окно", .hint = "Вывести окно настроек"},
    {.name = "SCButton5", .kind = Button, .caption = "Свернуть", .hint = "Свернуть программу в значек на Systray"},
    {.name = "SCButton4", .kind = Button, .caption = "Добавить в перечень"},
    {.name = "SCButton6", .kind = Button, .caption = "Удалить из перечня"},
    {.name = "SCButton8", .kind = Button, .caption = "Продолжить", .hint = "Продолжить движение строки"},
    {.name = "SCButton11", .kind = Button, .caption = "Строка поверх всего", .hint = "Вывод строки поверх всех окон"},
    {.name = "SCButton10", .kind = Button, .caption = "С начала блока"},
    {.name = "GroupBox3", .kind = GroupBox, .caption = "Flash"},
    {.name = "SCButton13", .kind = Button, .group = "GroupBox3", .hint = "Стоп flash"},
    {.name = "SCButton14", .kind = Button, .group = "GroupBox3", .hint = "Старт flash"},
    {.name = "GroupBox4", .kind = GroupBox, .caption = "AVI"},
    {.name = "SCButton15", .kind = Button, .group = "GroupBox4", .hint = "Стоп видео клипа"},
    {.name = "SCButton16", .kind = Button, .group = "GroupBox4", .hint = "Видео клип"},
    {.name = "SCButton17", .kind = Button, .hint = "Выход из программы "},
    {.name = "SCEditn7", .kind = Edit},
    {.name = "GroupBox5", .kind = GroupBox, .caption = "ЦУП"},
    {.name = "SCButton43", .kind = Button, .group = "GroupBox5", .hint = "Запустить диспетчер"},
    {.name = "SCButton44", .kind = Button, .group = "GroupBox5", .hint = "Стоп диспетчера"},
    {.name = "SCButton7", .kind = Button, .group = "GroupBox5", .hint = "Показать настройки диспетчера"},
    {.name = "SCEdit2", .kind = Edit, .group = "GroupBox5", .hint = "Следующий старт"},
    {.name = "SCEdit3", .kind = Edit, .group = "GroupBox5", .hint = "Время стопа текущей строки"},
    {.name = "SCEdit4", .kind = Edit, .group = "GroupBox5", .hint = "Время стопа текущего слайд-шоу"},
    {.name = "PopupMenu1", .kind = Other},
    {.name = "N1", .kind = Other, .caption = "Строка поверх всего"},
    {.name = "N3", .kind = Other, .caption = "Панель управления"},
    {.name = "N2", .kind = Other, .caption = "Главное окно"},
};

} // namespace

std::span<const Component> controlPanelTable()
{
    return table;
}

} // namespace kadrel
