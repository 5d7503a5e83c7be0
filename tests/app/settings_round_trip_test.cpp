// Save and restart keep every setting of the real table.

#include "settings/component_table.h"
#include "settings/keys.h"
#include "app/settings_storage.h"

#include "test_support.h"

#include <gtest/gtest.h>

using namespace kadrel;

// Gives every edit, spin, check and combo component of the real table a value, writes them through
// SettingsStorage, loads the file into new Fields and compares. The expected map is filled along
// the way because some values come back changed: texts are trimmed and the two administrator
// password fields are empty. The password itself is checked through the ProtectedSettings that did
// the loading. Both sides use one SecretBox, since sealed values need the same key to open.
TEST(SettingsRoundTrip, EverySettingSurvivesSaveAndRestart)
{
    test::ProgramFolder folder;
    SecretBox box(folder.file("secret.key"));
    Fields saved(componentTable());
    ProtectedSettings secrets(box);
    std::map<QString, QString> expected;
    int n = 0;
    for (const Component &c : saved.table()) {
        const QString key = QString::fromUtf8(c.name.text);
        ++n;
        switch (c.kind) {
        case Kind::Edit: {
            // Cyrillic, bytes that wrap past 255 ("я" is 0xFF), spaces around.
            const QString value = QStringLiteral("  Значение %1 яЯ ]|/  ").arg(n);
            saved.setTextOf(key, value);
            expected[key] = value.trimmed();
            break;
        }
        case Kind::Spin: {
            // Equal bounds mean no range, so n itself is used. Otherwise n is folded into the
            // range: for 5..100 and n = 97, 97 % 96 is 1 and the value is 6.
            const int value = c.minimum == c.maximum ? n : c.minimum + n % std::max(1, c.maximum - c.minimum + 1);
            saved.setNumber(NumberKey(c.name.text), value);
            expected[key] = QString::number(value);
            break;
        }
        case Kind::Check:
            // Flips the default, so a switch that is not loaded shows up whichever way it started.
            saved.setOn(BoolKey(c.name.text), !saved.isOn(BoolKey(c.name.text)));
            expected[key] = saved.valueText(key);
            break;
        case Kind::Combo: {
            const QStringList items = QString::fromUtf8(c.items).split('\n');
            // The choices are one text separated by line breaks. A box with fewer than two gets a
            // made-up text.
            const QString value = items.size() > 1 ? items.last() : QStringLiteral("выбор %1").arg(n);
            saved.setTextOf(key, value);
            expected[key] = value;
            break;
        }
        default:
            break;
        }
    }
    ASSERT_EQ(expected.size(), 220u);
    // The login entry is never stored; the administrator password is stored as a hash.
    expected[key::AdminPasswordEntry] = "";
    const QString adminPassword = saved.text(key::AdminPassword);
    expected[key::AdminPassword] = "";

    SettingsStorage(saved, secrets, folder.path()).write();

    Fields loaded(componentTable());
    ProtectedSettings loadedSecrets(box);
    const SettingsReadResult result = SettingsStorage(loaded, loadedSecrets, folder.path()).readSettings();
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    for (const auto &[key, value] : expected)
        EXPECT_EQ(loaded.valueText(key), value) << key.toStdString();
    EXPECT_TRUE(loadedSecrets.adminPasswordMatches(adminPassword));
}
