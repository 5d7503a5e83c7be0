/*
 * Holds the static table of main window components to the rules that its readers depend on. Keys,
 * counts, filters and the timer order are written out here a second time, independently of the
 * table, and compared with it, so a change to the table needs a matching change here. The other
 * tests walk the rows and check how fields agree with each other: kind with name prefix, page with
 * group, default with range. Row order counts as well, since parents must precede what they hold
 * and the language file is read by position.
 */
#include "settings/component_table.h"
#include "settings/setting_value.h"
#include "common/text_file.h"

#include <gtest/gtest.h>

#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <optional>

namespace kadrel {
namespace {

QString nameOf(const Component &component)
{
    return QString::fromUtf8(component.name.text);
}

// Both ends are included: numbered("SCEdit", 1, 10) gives the ten names SCEdit1 to SCEdit10. If
// from is greater than to, the list is empty.
QStringList numbered(const QString &prefix, int from, int to)
{
    QStringList names;
    for (int i = from; i <= to; ++i)
        names << prefix + QString::number(i);
    return names;
}

// The key list of the settings file, built from its ranges.
QSet<QString> expectedKeys(Kind kind)
{
    QStringList keys;
    switch (kind) {
    // The number 11 is skipped. The ranges give 10 + 96 + 10 + 10 + 10 = 136 keys, the count that
    // the test below asks for.
    case Kind::Edit:
        // 105 (support site), 106 (parallel port device) and 107 (screen name) are this system's own additions.
        keys << numbered("SCEdit", 1, 10) << numbered("SCEdit", 12, 107) << numbered("SCEditn", 1, 10)
             << numbered("SCEdit1w", 0, 9) << numbered("SCEdit2w", 0, 9);
        break;
    // The loop gives 20 keys, the ranges 10 + 4 + 4, and the two additions bring the total to 40.
    case Kind::Spin:
        for (int i : {1, 2, 3, 4, 5, 9, 10, 12, 13, 14, 15, 16, 19, 20, 21, 22, 26, 27, 28, 29})
            keys << "SpinEdit" + QString::number(i);
        keys << numbered("SpinEdit", 34, 43) << numbered("SpinEdit", 45, 48) << numbered("SpinEdit", 53, 56);
        // 57 (the largest media file an FTP download takes) and 58 (the screen
        // status period) are this system's own additions.
        keys << "SpinEdit57"
             << "SpinEdit58";
        break;
    // "SCCheckBox" and "SCCheckbox" are different spellings, and both occur. Keys are compared
    // with case, so a number has to be added under the spelling its row uses. All the groups
    // together make 39.
    case Kind::Check:
        keys << numbered("SCCheckBox", 1, 6);
        for (int i : {8, 9, 10, 14, 23, 26})
            keys << "SCCheckBox" + QString::number(i);
        for (int i : {1, 2, 3, 5})
            keys << "SCCheckBoxpc" + QString::number(i);
        for (int i : {7, 11, 12, 13})
            keys << "SCCheckbox" + QString::number(i);
        keys << numbered("SCCheckbox", 15, 22) << "SCCheckbox24"
             << "SCCheckbox25" << numbered("SCCheckbox", 27, 30);
        // 31 (a Flash movie may reach the network) is this system's own addition.
        keys << "SCCheckbox31";
        // 32 (send the screen's status) is another.
        keys << "SCCheckbox32";
        // 33 and 34 (passive FTP for the download and the upload) are others.
        keys << "SCCheckbox33"
             << "SCCheckbox34";
        // 35 (let the screen blank while the public windows show) is another.
        keys << "SCCheckbox35";
        break;
    case Kind::Combo:
        keys << numbered("ComboBox", 1, 5);
        break;
    default:
        break;
    }
    // The set would silently swallow a key listed twice; the caller notices because it compares
    // the size with a fixed count.
    return QSet<QString>(keys.begin(), keys.end());
}

// The settings reader tells a setting's kind by the beginning of its key.
std::optional<Kind> kindByPrefix(const QString &name)
{
    if (name.startsWith("SCEdit"))
        return Kind::Edit;
    if (name.startsWith("Spin"))
        return Kind::Spin;
    // Short enough to cover "SCCheckBox", "SCCheckbox" and "SCCheckBoxpc" alike.
    if (name.startsWith("SCCh"))
        return Kind::Check;
    if (name.startsWith("Comb"))
        return Kind::Combo;
    // No value means that the name is not a setting key at all, which is what the components of
    // other kinds must give.
    return std::nullopt;
}

TEST(ComponentTable, SettingKeysAreExactlyTheSettingsFileKeyList)
{
    // The counts are given apart from the ranges above, so a slip in either of them shows.
    const struct {
        Kind kind;
        qsizetype count;
    } kinds[] = {{Kind::Edit, 136}, {Kind::Spin, 40}, {Kind::Check, 39}, {Kind::Combo, 5}};
    for (const auto &k : kinds) {
        QStringList rows;
        for (const Component &c : componentTable())
            if (c.kind == k.kind)
                rows << nameOf(c);
        const QSet<QString> keys(rows.begin(), rows.end());
        EXPECT_EQ(rows.size(), k.count);
        // The set drops repeats and the list keeps them, so different sizes reveal a key used by
        // two rows.
        EXPECT_EQ(keys.size(), rows.size()) << "a key appears twice";
        const QSet<QString> expected = expectedKeys(k.kind);
        ASSERT_EQ(expected.size(), k.count);
        // The difference is taken both ways, so that the message names the extra keys and the
        // missing ones separately.
        EXPECT_TRUE((keys - expected).isEmpty())
            << "not in the key list: " << QStringList((keys - expected).values()).join(' ').toStdString();
        EXPECT_TRUE((expected - keys).isEmpty())
            << "missing: " << QStringList((expected - keys).values()).join(' ').toStdString();
    }
}

TEST(ComponentTable, NamesAreUniqueAndKindsMatchTheKeyPrefix)
{
    QSet<QString> seen;
    for (const Component &c : componentTable()) {
        const QString name = nameOf(c);
        EXPECT_FALSE(name.isEmpty());
        EXPECT_FALSE(seen.contains(name)) << "duplicate " << name.toStdString();
        seen.insert(name);
        const std::optional<Kind> byPrefix = kindByPrefix(name);
        if (isSetting(c.kind)) {
            EXPECT_EQ(byPrefix, c.kind) << name.toStdString();
        } else {
            // A component that is no setting must not begin like one, or the reader would take its
            // name for a setting's key.
            EXPECT_FALSE(byPrefix.has_value()) << name.toStdString() << " would be read as a setting";
        }
    }
}

TEST(ComponentTable, PagesGroupsAndPageSetsFormATreeInCreationOrder)
{
    // The maps are filled while the rows are walked, so a lookup finds only what stands earlier in
    // the table. That is how the test checks that a parent comes before its children.
    QHash<QString, int> pageRow;       // page path -> row of its Page component
    QHash<QString, int> pageSetRow;    // page path -> row of the page set that fills it
    QHash<QString, QString> groupPage; // group name -> its page
    QStringList topLevelTabs;
    const auto table = componentTable();
    for (int row = 0; row < int(table.size()); ++row) {
        const Component &c = table[size_t(row)];
        const QString name = nameOf(c), page = QString::fromUtf8(c.page), group = QString::fromUtf8(c.group);
        SCOPED_TRACE(name.toStdString());
        if (!page.isEmpty()) {
            EXPECT_TRUE(pageRow.contains(page)) << "page \"" << page.toStdString() << "\" not declared before";
        }

        if (c.kind == Kind::Page) {
            const QString caption = QString::fromUtf8(c.caption);
            ASSERT_FALSE(caption.isEmpty());
            // A page's path is made of captions: "Диспетчер" on page "ЦУП" becomes
            // "ЦУП/Диспетчер", and a top-level page is its caption alone.
            const QString path = page.isEmpty() ? caption : page + '/' + caption;
            EXPECT_FALSE(pageRow.contains(path)) << "two pages at " << path.toStdString();
            pageRow.insert(path, row);
            // For a top-level tab, page is empty, so the main page set has to be entered under the
            // empty path before it.
            EXPECT_TRUE(pageSetRow.contains(page)) << "no page set on \"" << page.toStdString() << "\" before its tabs";
            EXPECT_TRUE(group.isEmpty());
            if (page.isEmpty())
                topLevelTabs << caption;
        }
        // Page sets have no kind of their own; they are recognised by the name and must carry
        // Kind::Other.
        if (name.startsWith("PageControl")) {
            EXPECT_EQ(c.kind, Kind::Other);
            EXPECT_FALSE(pageSetRow.contains(page)) << "two page sets on one page";
            pageSetRow.insert(page, row);
        }
        if (!group.isEmpty()) {
            ASSERT_TRUE(groupPage.contains(group)) << "group " << group.toStdString() << " not declared before";
            EXPECT_EQ(groupPage.value(group).toStdString(), page.toStdString()) << "group on another page";
        }
        if (c.kind == Kind::GroupBox) {
            EXPECT_FALSE(QString::fromUtf8(c.caption).isEmpty());
            EXPECT_FALSE(page.isEmpty());
            // Entered after the group check above, so a box that names itself as its own group is
            // refused as not declared.
            groupPage.insert(name, page);
        }
    }
    EXPECT_EQ(topLevelTabs, QStringList({"Бегущая строка", "Настройки", "ЦУП", "FTP", "Интернет"}));
    // Every page set has tabs, and the pages that the administrator can close are page sets.
    for (auto it = pageSetRow.cbegin(); it != pageSetRow.cend(); ++it) {
        EXPECT_TRUE(std::any_of(
            table.begin(), table.end(),
            [&](const Component &c) { return c.kind == Kind::Page && QString::fromUtf8(c.page) == it.key(); }))
            << "empty page set on " << it.key().toStdString();
    }
    for (const char *tab : {"Настройки", "ЦУП", "FTP", "Интернет"}) {
        EXPECT_TRUE(pageSetRow.contains(QString::fromUtf8(tab))) << tab;
    }
    ASSERT_TRUE(pageRow.contains("ЦУП/Диспетчер"));
    // The path leads back to the row, which ties the visible place in the tree to the component's
    // name.
    EXPECT_STREQ(table[size_t(pageRow.value("ЦУП/Диспетчер"))].name.text, "TabSheet13");
}

// Only tab pages, page sets, file dialogs and timers stand outside a page; the
// timers of the main window come last.
TEST(ComponentTable, EveryVisibleComponentSitsOnAPageAndTheTimersComeLast)
{
    const QStringList timers = {"Timer1",       "Timer1start", "Timer1stops", "Timer1stopk", "TimerStopB",
                                "TimerStopPPT", "Timer1StopF", "Timer1stopw", "Timerstoptt", "Timer3",
                                "Timer4",       "InetTimer",   "Timer_ppt",   "Timer5",      "Timer6",
                                "TimStFTP1",    "TimStFTP2",   "TimerRSS",    "Timer7",      "TimerStrOver"};
    const auto table = componentTable();
    // Must hold before the subtraction below: the sizes are unsigned, and a table shorter than the
    // 20 timers would wrap round to a huge row number.
    ASSERT_GE(table.size(), size_t(timers.size()));
    const size_t firstTimer = table.size() - size_t(timers.size());
    for (size_t row = 0; row < table.size(); ++row) {
        const Component &c = table[row];
        const QString name = nameOf(c);
        SCOPED_TRACE(name.toStdString());
        if (row >= firstTimer) {
            // The last rows are matched one by one with the list, so the order of the timers
            // counts and not just their presence.
            EXPECT_EQ(name, timers.at(qsizetype(row - firstTimer)));
            EXPECT_EQ(c.kind, Kind::Other);
        } else {
            EXPECT_FALSE(timers.contains(name)) << "timer before the end of the table";
        }
        if (*c.page != '\0')
            continue;
        // Reached only by rows without a page. A timer passes through its name, since its kind is
        // the general Other.
        const bool placeless = c.kind == Kind::Page || c.kind == Kind::FileDialog
                               || (c.kind == Kind::Other && (name.startsWith("PageControl") || timers.contains(name)));
        EXPECT_TRUE(placeless) << "no page to show it on";
    }
}

TEST(ComponentTable, DefaultsFitTheirKind)
{
    for (const Component &c : componentTable()) {
        SCOPED_TRACE(c.name.text);
        const QString value = QString::fromUtf8(c.value);
        // A number default that the program could not read back makes a
        // settings file written with it damaged.
        if (readsAsInteger(c)) {
            EXPECT_LE(c.minimum, c.maximum);
            // An empty refusal means that the value is accepted. The default is put through the
            // same check as a value that was entered.
            EXPECT_EQ(refusalOf(c, value), QString());
        }
        switch (c.kind) {
        case Kind::Check:
            EXPECT_TRUE(value == "True" || value == "False") << value.toStdString();
            break;
        case Kind::Combo: {
            // The items are one text separated by line breaks. Skipping empty parts makes an empty
            // text an empty list, not a list with one blank item, and then the default has nothing
            // to be compared with.
            const QStringList items = QString::fromUtf8(c.items).split('\n', Qt::SkipEmptyParts);
            if (!items.isEmpty()) {
                EXPECT_TRUE(items.contains(value)) << value.toStdString();
            }
            break;
        }
        default:
            break;
        }
        if (!readsAsInteger(c)) {
            // Both limits at zero stand for "no range", so a range given to a text field is caught
            // here.
            EXPECT_TRUE(c.minimum == 0 && c.maximum == 0) << "range on a field that is not read as a number";
        }
        if (c.kind != Kind::Edit) {
            EXPECT_FALSE(c.integer);
        }
        if (c.kind != Kind::Combo) {
            EXPECT_STREQ(c.items, "");
        }
        if (c.kind != Kind::FileDialog) {
            EXPECT_TRUE(*c.dialogFilter == '\0' && *c.dialogTitle == '\0');
        }
    }
}

TEST(ComponentTable, InputFiltersAreExactlyTheFilterTable)
{
    // Holds the keys that have a filter: 33 for digits, 6 for times and one for the screen name,
    // 40 in all. The size check after filling it also catches a key written twice, since a second
    // insert replaces the first.
    QHash<QString, InputFilter> expected;
    for (const char *key :
         {"SCEdit3",  "SCEdit13", "SCEdit16", "SCEdit17", "SCEdit18",  "SCEdit19", "SCEdit21", "SCEdit27", "SCEdit28",
          "SCEdit29", "SCEdit30", "SCEdit38", "SCEdit39", "SCEdit40",  "SCEdit43", "SCEdit44", "SCEdit45", "SCEdit46",
          "SCEdit77", "SCEdit80", "SCEditn1", "SCEditn2", "SCEditn4",  "SCEditn5", "SCEdit7",  "SCEdit42", "SCEdit69",
          "SCEdit70", "SCEdit71", "SCEdit72", "SCEdit73", "SCEdit102", "SCEdit104"})
        expected.insert(key, InputFilter::Digits);
    for (const char *key : {"SCEdit74", "SCEdit78", "SCEditn3", "SCEditn6", "SCEditn8", "SCEditn9"})
        expected.insert(key, InputFilter::TimeDigits);
    expected.insert("SCEdit107", InputFilter::NameCharacters); // the screen name, this system's own
    ASSERT_EQ(expected.size(), 40);

    int filtered = 0;
    for (const Component &c : componentTable()) {
        const QString name = nameOf(c);
        // A key that is not listed falls back to None, so this also fails for a filter that was
        // added to the table but not here.
        EXPECT_EQ(c.filter, expected.value(name, InputFilter::None)) << name.toStdString();
        if (c.filter != InputFilter::None) {
            EXPECT_EQ(c.kind, Kind::Edit) << name.toStdString();
            ++filtered;
        }
    }
    // The loop sees only keys that the table has. Comparing the totals reveals an expected key
    // with no row.
    EXPECT_EQ(filtered, expected.size()) << "a filtered key is missing from the table";
}

// The language file is positional, one line per component, cp1251; a button's
// line splits at its first "|" and a dialog's at its first "/". The settings
// file holds one line per setting.
TEST(ComponentTable, TextsSurviveTheSettingsAndLanguageFiles)
{
    // A character that Windows-1251 lacks cannot come back from the round trip, so the texts
    // differ. For instance, "я" survives and "😀" does not.
    const auto survives = [](const char *text) {
        const QString s = QString::fromUtf8(text);
        return textfile::fromCp1251(textfile::toCp1251(s)) == s;
    };
    const auto oneLine = [](const char *text) {
        const QString s = QString::fromUtf8(text);
        return !s.contains('\r') && !s.contains('\n');
    };
    for (const Component &c : componentTable()) {
        SCOPED_TRACE(c.name.text);
        for (const char *text : {c.value, c.caption, c.hint, c.items, c.dialogFilter, c.dialogTitle}) {
            EXPECT_TRUE(survives(text)) << "not Windows-1251: " << text;
        }
        // A line break in one of these would push every later component's text to the wrong line.
        // The items are left out, as they use line breaks as their separator.
        for (const char *text : {c.caption, c.hint, c.dialogFilter, c.dialogTitle}) {
            EXPECT_TRUE(oneLine(text));
        }
        // Only settings have their value written on a line of the settings file, so the defaults
        // of other kinds may run over several lines.
        if (isSetting(c.kind)) {
            EXPECT_TRUE(oneLine(c.value));
        }
        if (c.kind == Kind::Button) {
            // The first "|" has to be the separator; one inside the caption would end it too
            // early.
            EXPECT_FALSE(QString::fromUtf8(c.caption).contains('|'));
        }
        if (c.kind == Kind::FileDialog) {
            // The same rule for dialogs: a "/" in the filter would be taken for the separator, and
            // the rest of the filter would fall into the part after it.
            EXPECT_FALSE(QString::fromUtf8(c.dialogFilter).contains('/'));
            EXPECT_FALSE(QString::fromUtf8(c.dialogFilter).isEmpty());
        }
    }
}

} // namespace
} // namespace kadrel
