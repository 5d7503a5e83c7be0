// Settings handed to the running copy: what it takes as typed, what it
// refuses, and that it writes its settings once per change it takes.

#include "settings/component_table.h"
#include "settings/keys.h"
#include "app/remote_settings.h"

#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

using namespace kadrel;

namespace {

// Sends request lines to RemoteSettings and checks the reply, the values left in Fields and the
// number of settings writes. The fixture builds Fields from the real component table and passes a
// callback that only counts, so a write shows up as a number and not as a file. The tests in this
// fixture start from the table's defaults, such as 2 for SpinEdit1, because each gets new Fields.
// Member order matters: remote is built from fields and its callback changes writes, so both are
// declared before it.
class RemoteSettingsTest : public testing::Test {
protected:
    Fields fields{componentTable()};
    int writes = 0;
    RemoteSettings remote{fields, [this] { ++writes; }};
};

TEST_F(RemoteSettingsTest, TakesAValueAsTypedAndWritesTheSettings)
{
    EXPECT_EQ(remote.handle(QStringLiteral("settings set SpinEdit1 25")), QStringLiteral("ok"));
    EXPECT_EQ(fields.number(key::TickerPauseMs), 25);
    EXPECT_EQ(remote.handle(QStringLiteral("settings set SCCheckbox18 True")), QStringLiteral("ok"));
    EXPECT_TRUE(fields.isOn(key::FineTiming));
    EXPECT_EQ(remote.handle(QStringLiteral("settings set SCEdit41 Курс валют на сегодня")), QStringLiteral("ok"));
    EXPECT_EQ(fields.text(key::ClockText), QStringLiteral("Курс валют на сегодня"));
    EXPECT_EQ(writes, 3);
    EXPECT_EQ(remote.handle(QStringLiteral("status")), std::nullopt) << "not a settings request";
}

TEST_F(RemoteSettingsTest, ANumberMayCarrySpacesOnEitherSideAndATextKeepsItsSpaces)
{
    // Unlike a line of the settings file, where only leading spaces are allowed and texts are trimmed.
    EXPECT_EQ(remote.handle(QStringLiteral("settings set SpinEdit1  31 ")), QStringLiteral("ok"));
    EXPECT_EQ(fields.number(key::TickerPauseMs), 31);
    EXPECT_EQ(remote.handle(QStringLiteral("settings set SCEdit41  padded ")), QStringLiteral("ok"));
    // The first space after the key is the separator; the second already belongs to the value, as
    // does the one at the end.
    EXPECT_EQ(fields.text(key::ClockText), QStringLiteral(" padded "));
}

TEST_F(RemoteSettingsTest, RefusesWhatTheFieldCannotHoldOrTheFileCannotStore)
{
    const struct {
        const char *line;
        const char *error;
    } cases[] = {
        {"settings set SpinEdit99999 1", "error unknown setting SpinEdit99999"},
        {"settings set SpinEdit1", "error settings set takes a key and a value"},
        {"settings set SpinEdit1 abc", "error SpinEdit1: 'abc' is not a valid integer value"},
        {"settings set SpinEdit1 1001", "error SpinEdit1: 1001 is out of range 0..1000"},
        {"settings set SCCheckbox18 yes", "error SCCheckbox18 is a switch: the value is True or False"},
        {"settings set SCEdit41 Смайл 😀",
         "error SCEdit41: the character '😀' (U+1F600) cannot be stored in Windows-1251"},
        {"settings set SCEdit102 secret", "error SCEdit102 is the login entry and is never stored"},
    };
    // Kept before the requests so that the refused emoji text can be shown to have left the old
    // text in place.
    const QString clockText = fields.text(key::ClockText);
    for (const auto &c : cases) {
        EXPECT_EQ(remote.handle(QString::fromUtf8(c.line)), QString::fromUtf8(c.error)) << c.line;
    }
    EXPECT_EQ(fields.number(key::TickerPauseMs), 2);
    EXPECT_FALSE(fields.isOn(key::FineTiming));
    EXPECT_EQ(fields.text(key::ClockText), clockText);
    // A refused request must not call the write callback, not even for a known key.
    EXPECT_EQ(writes, 0);
}

TEST_F(RemoteSettingsTest, ValuesAreTheFileTextsWithoutTheProtectedOnes)
{
    fields.setNumber(key::TickerPauseMs, 7);
    fields.setText(key::AdminPassword, QStringLiteral("secret"));
    const QJsonObject values =
        QJsonDocument::fromJson(remote.handle(QStringLiteral("settings values"))->toUtf8()).object();
    // Numbers and switches come as JSON strings in the form the file uses: 7 becomes "7" and a
    // switch that is off becomes "False".
    EXPECT_EQ(values.value(key::TickerPauseMs), QJsonValue("7"));
    EXPECT_EQ(values.value(key::FineTiming), QJsonValue("False"));
    // The password was set above, so this shows that the key is left out even when it holds a
    // value.
    EXPECT_FALSE(values.contains(key::AdminPassword));
    EXPECT_FALSE(values.contains(key::FtpReceivePassword));
}

} // namespace
