#include "component_table.h"

namespace kadrel {

namespace {

using enum Kind;
using F = InputFilter;

// Creation order of TForm1: a container before the controls inside it.
const Component table[] = {
    {.name = "SCEdit5", .kind = Edit, .page = "Бегущая строка",
     .caption = "Имя обработанного (стартового) файла с набором строк"},
    {.name = "SpinEdit1", .kind = Spin, .value = "2", .minimum = 0, .maximum = 1000, .page = "Бегущая строка",
     .caption = "Замедление"},
};

} // namespace

std::span<const Component> componentTable()
{
    return table;
}

} // namespace kadrel
