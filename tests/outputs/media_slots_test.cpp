/*
 * Checks how a slot's text picks one of the ten media file fields, and that any text other than
 * one plain digit throws.
 */
#include "settings/component_table.h"
#include "settings/keys.h"
#include "common/error.h"
#include "settings/fields.h"
#include "outputs/media_slots.h"

#include <gtest/gtest.h>

using namespace kadrel;

TEST(MediaSlots, DigitsOneToNineThenZeroNameTheTenSlots)
{
    Fields fields(componentTable());
    for (int i = 0; i < 10; ++i)
        fields.setText(key::MediaFileSlots[i], QStringLiteral("file%1").arg(i));
    EXPECT_EQ(mediaSlotPath(fields, QStringLiteral("1")), QStringLiteral("file0"));
    EXPECT_EQ(mediaSlotPath(fields, QStringLiteral("9")), QStringLiteral("file8"));
    EXPECT_EQ(mediaSlotPath(fields, QStringLiteral("0")), QStringLiteral("file9"));
    EXPECT_STREQ(mediaSlotKey(QStringLiteral("0")), key::MediaFileSlots[9].name());
    for (const char *bad : {"", " ", "x", "12", "-", "\u0661"})
        EXPECT_THROW(mediaSlotKey(QString::fromUtf8(bad)), Error) << bad;
}
