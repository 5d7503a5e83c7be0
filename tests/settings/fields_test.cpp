#include "common/error.h"
#include "common/fields.h"

#include <gtest/gtest.h>

using namespace kadrel;

namespace {
const Component table[] = {
    {.name = "SCEdit3", .kind = Kind::Edit, .value = "500"},
    {.name = "SpinEdit1", .kind = Kind::Spin, .value = "2"},
    {.name = "SCCheckBox9", .kind = Kind::Check, .value = "True"},
    {.name = "SCButton1", .kind = Kind::Button, .caption = "Старт", .hint = "Запустить"},
};
} // namespace

TEST(Fields, HoldDefaultsTypedValuesAndSignalChangesPerKey)
{
    Fields fields(table);
    EXPECT_EQ(fields.integer("SCEdit3"), 500);
    EXPECT_EQ(fields.number("SpinEdit1"), 2);
    EXPECT_TRUE(fields.isOn("SCCheckBox9"));
    EXPECT_EQ(fields.valueText("SCCheckBox9"), "True");
    EXPECT_EQ(fields.caption("SCButton1"), QStringLiteral("Старт"));

    int spinChanges = 0;
    QObject context;
    fields.watch("SpinEdit1", &context, [&] { ++spinChanges; });
    fields.setText("SCEdit3", "abc");
    fields.setNumber("SpinEdit1", 7);
    fields.setNumber("SpinEdit1", 7);
    EXPECT_EQ(spinChanges, 1);
    try {
        fields.integer("SCEdit3");
        FAIL();
    } catch (const Error &e) {
        EXPECT_EQ(e.text(), "'abc' is not a valid integer value");
    }
}
