// The control panel's logic: phrase list and its file, the panel's language
// file, and the order of every operation's calls.

#include "settings/keys.h"
#include "common/text_file.h"
#include "control_panel_recorder.h"
#include "panel/control_panel.h"
#include "panel/control_panel_table.h"
#include "panel_fixture.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

using namespace kadrel;

namespace {

// Source literals are UTF-8 while the panel's files are in code page 1251, so expected bytes are
// converted before comparing.
QByteArray cp1251(const char *utf8)
{
    return textfile::toCp1251(QString::fromUtf8(utf8));
}

class ControlPanelTest : public testing::Test {
protected:
    // Every panel made here shares the same fields, folder and recorder, so a second one acts as
    // the next program start. startUp() is left to the test, which may first prepare files or
    // switches.
    std::unique_ptr<ControlPanel> makePanel()
    {
        auto panel = std::make_unique<ControlPanel>(f.context, recorder.links());
        panel->setWindows(&recorder);
        return panel;
    }
    Fields &panelFields() { return panel->panelFields(); }
    // Hands over the recorded calls and empties the list, so each check sees only what happened
    // since the previous one. Some tests call it just to drop calls caused by their own
    // preparation.
    QStringList calls()
    {
        QStringList out = recorder.calls;
        recorder.calls.clear();
        return out;
    }

    // The panel's initialiser already uses f and recorder, so both must be declared before it.
    // Destruction runs in reverse, which removes the panel while the objects it was given still
    // exist.
    test::PanelFixture f;
    test::ControlPanelRecorder recorder;
    std::unique_ptr<ControlPanel> panel = makePanel();
};

TEST_F(ControlPanelTest, PhraseListKeepsEmptyRowsThroughTheFile)
{
    // One empty row lies in the middle and one at the end. The last is the easier to lose: four
    // rows must give four line ends, and reading must neither drop the final row nor add a fifth.
    const QStringList phrases{QStringLiteral("Скидки 20%"), QString(), QStringLiteral("Закрыто"), QString()};
    panel->phrases().setPhrases(phrases);
    ASSERT_TRUE(panel->saveFiles());
    EXPECT_EQ(f.folder.read("panel.txt"), cp1251("Скидки 20%\r\n\r\nЗакрыто\r\n\r\n"));

    auto next = makePanel();
    next->startUp();
    EXPECT_EQ(next->phrases().phrases(), phrases);
    EXPECT_EQ(next->phrases().selectedRow(), PanelPhraseList::noSelection) << "no row is selected at start";
}

TEST_F(ControlPanelTest, StartUpAddsTheNewVersionPhraseOnlyWithoutPanelTxt)
{
    panel->startUp();
    EXPECT_EQ(panel->phrases().phrases(), QStringList{QStringLiteral("Вышла новая версия Kadrel7!!")});

    // The file now exists with no bytes in it: its presence, not its content, decides whether the
    // built-in phrase is added.
    f.folder.write("panel.txt", QByteArray());
    auto withFile = makePanel();
    withFile->startUp();
    EXPECT_TRUE(withFile->phrases().phrases().isEmpty()) << "an empty file is a list without phrases";
}

TEST_F(ControlPanelTest, AddAppendsTheEntryUnchangedAndDeleteNeedsASelection)
{
    // Two empty entries in a row show that neither blanks nor duplicates are filtered out, and the
    // spaces around the third show that nothing is trimmed.
    panelFields().setText(key::panel::PhraseEntry, QString());
    panel->addPhrase();
    panel->addPhrase();
    panelFields().setText(key::panel::PhraseEntry, QStringLiteral("  Вход  "));
    panel->addPhrase();
    EXPECT_EQ(panel->phrases().phrases(), (QStringList{QString(), QString(), QStringLiteral("  Вход  ")}));
    EXPECT_EQ(panelFields().text(key::panel::PhraseEntry), QStringLiteral("  Вход  "));

    panel->deleteSelected();
    EXPECT_EQ(f.notifier.messages, std::vector<QString>{QStringLiteral("Необходимо выбрать строку из перечня !")});
    EXPECT_EQ(panel->phrases().phrases().size(), 3);

    // Row 0 goes and the other two move up. The selection is cleared rather than passed to the row
    // that took its place, so pressing delete again cannot remove a second phrase by accident.
    panel->phrases().select(0);
    panel->deleteSelected();
    EXPECT_EQ(panel->phrases().phrases(), (QStringList{QString(), QStringLiteral("  Вход  ")}));
    EXPECT_EQ(panel->phrases().selectedRow(), PanelPhraseList::noSelection);
}

TEST_F(ControlPanelTest, SendAndClockFromListNeedASelectedRow)
{
    panel->phrases().setPhrases({QStringLiteral("Первая"), QStringLiteral("Вторая")});
    // Kept to prove that a refused clock command leaves the label alone; the empty call list
    // proves the same for the string and the clock.
    const QString label3 = panelFields().caption(key::panel::ClockSourceLabel);
    panel->sendToString();
    panel->clockTextFromList();
    const QString noRow = QStringLiteral("Нужно выделить выводимую запись!");
    EXPECT_EQ(f.notifier.messages, (std::vector<QString>{noRow, noRow}));
    EXPECT_TRUE(calls().isEmpty());
    EXPECT_EQ(panelFields().caption(key::panel::ClockSourceLabel), label3);

    panel->phrases().select(1);
    panel->sendToString();
    EXPECT_EQ(calls(), QStringList{QStringLiteral("phrase Вторая")});
    EXPECT_EQ(panel->phrases().selectedRow(), 1) << "the selection stays";
}

TEST_F(ControlPanelTest, ClockTextFromListAndFromSettings)
{
    panel->phrases().setPhrases({QStringLiteral("Касса №3")});
    panel->phrases().select(0);
    panel->clockTextFromList();
    // The text has to arrive before the redraw, or the clock would be drawn once more with the old
    // text.
    EXPECT_EQ(calls(), (QStringList{QStringLiteral("clockText Касса №3"), QStringLiteral("clockRedraw")}));
    EXPECT_EQ(panelFields().caption(key::panel::ClockSourceLabel), QStringLiteral("Касса №3"));
    EXPECT_EQ(f.fields.caption(key::ClockLabel), QStringLiteral("14:05 Касса №3"));

    f.fields.setText(key::ClockText, QStringLiteral("Время "));
    panel->clockTextFromSettings();
    EXPECT_EQ(calls(), (QStringList{QStringLiteral("clockText Время "), QStringLiteral("clockRedraw")}));
    // Going back to the settings text blanks the label, which had been showing the phrase taken
    // from the list.
    EXPECT_EQ(panelFields().caption(key::panel::ClockSourceLabel), QString());
}

TEST_F(ControlPanelTest, ClockBoxAndTheSettingSwitchTheClockWindowTogether)
{
    // Hiding goes through although the string is not running; showing, a few lines down, also
    // needs a running string.
    panel->setClockVisible(false);
    EXPECT_FALSE(f.fields.isOn(key::ClockVisible));
    EXPECT_EQ(calls(), QStringList{QStringLiteral("hideClock")});

    panel->setClockVisible(true);
    EXPECT_TRUE(calls().isEmpty()) << "while the string is not running the clock stays hidden";

    recorder.running = true;
    // The setting is changed directly, without the panel's method, and the window calls still
    // follow, so it is the field's change that drives the window. Going off first makes the second
    // line a real change.
    f.fields.setOn(key::ClockVisible, false); // the main window's switch
    f.fields.setOn(key::ClockVisible, true);
    EXPECT_EQ(calls(), (QStringList{QStringLiteral("hideClock"), QStringLiteral("showClock")}));
}

TEST_F(ControlPanelTest, RestartRunsTheFullSequenceInOrder)
{
    struct Case {
        bool dispatcherOn;
        bool clockVisible;
        QStringList expected;
    };
    // Head and tail are logged by the recorder itself. What stands between them was done by the
    // panel inside the callback, after placing and before the new loop: first the dispatcher, then
    // the clock, each only if its switch is on.
    const QStringList head{QStringLiteral("restart: placed")};
    const QStringList tail{QStringLiteral("restart: new loop")};
    const Case cases[] = {
        {true, true, head + QStringList{QStringLiteral("dispstart"), QStringLiteral("showClock")} + tail},
        {false, false, head + tail},
    };
    for (const Case &c : cases) {
        f.fields.setOn(key::DispatcherOn, c.dispatcherOn);
        f.fields.setOn(key::ClockVisible, c.clockVisible);
        // Changing the clock switch can itself log a window call, which is dropped here so that
        // the list below holds the restart alone.
        calls();
        panel->restartString();
        EXPECT_EQ(calls(), c.expected) << "dispatcher " << c.dispatcherOn << ", clock " << c.clockVisible;
    }

    // The recorder now throws in place of calling back. Ending on "placed" means no new loop was
    // begun, and the test can only go on if restartString() keeps the exception to itself.
    recorder.failPlace = true;
    panel->restartString();
    EXPECT_EQ(calls().last(), QStringLiteral("restart: placed")) << "a failing step ends the restart";
    EXPECT_TRUE(f.notifier.messages.empty() && f.notifier.errors.empty()) << "and is not reported";
}

TEST_F(ControlPanelTest, StringOnTopRaisesTheClockOnlyWhenItIsSwitchedOn)
{
    // Both origins raise the clock first and the string last. The tray menu also shows the clock
    // window beforehand, while the panel button only raises it.
    panel->stringOnTop(OnTopOrigin::PanelButton);
    EXPECT_EQ(calls(), (QStringList{QStringLiteral("raiseClock"), QStringLiteral("raiseString")}));
    panel->stringOnTop(OnTopOrigin::TrayMenu);
    EXPECT_EQ(calls(),
              (QStringList{QStringLiteral("showClock"), QStringLiteral("raiseClock"), QStringLiteral("raiseString")}));
    f.fields.setOn(key::ClockVisible, false);
    // Drops the call caused by switching the clock off, leaving only what the tray command does.
    calls();
    panel->stringOnTop(OnTopOrigin::TrayMenu);
    EXPECT_EQ(calls(), QStringList{QStringLiteral("raiseString")});
}

TEST_F(ControlPanelTest, DispatcherSettingsNeedIntegerCoordinates)
{
    // Both texts must parse as whole numbers, and a negative one is accepted. With "12a" on the
    // left the top is still a valid 120, yet no page opens and the error quotes the offending
    // text.
    f.fields.setText(key::WindowTop, QStringLiteral("120"));
    f.fields.setText(key::WindowLeft, QStringLiteral("-40"));
    panel->openDispatcherSettings();
    EXPECT_EQ(calls(), QStringList{QStringLiteral("dispatcherPage 120 -40")});

    f.fields.setText(key::WindowLeft, QStringLiteral("12a"));
    panel->openDispatcherSettings();
    EXPECT_TRUE(calls().isEmpty()) << "the main window is not shown";
    EXPECT_EQ(f.notifier.errors, std::vector<QString>{QStringLiteral("'12a' is not a valid integer value")});
}

TEST_F(ControlPanelTest, ExitOnlyAfterTheOperatorsOk)
{
    f.notifier.answer = Answer::No;
    panel->exit();
    EXPECT_EQ(f.notifier.questions, std::vector<QString>{QStringLiteral(
                                        "Выход из программы: Вы уверенны,что программа должна быть закрыта?")});
    EXPECT_EQ(f.notifier.questionButtons, std::vector<Buttons>{Buttons::OkCancel});
    EXPECT_TRUE(calls().isEmpty());

    // After the operator agrees, the exit callback comes first and the running flag is cleared
    // second.
    f.notifier.answer = Answer::Yes;
    panel->exit();
    EXPECT_EQ(calls(), (QStringList{QStringLiteral("exitProgram"), QStringLiteral("running false")}));
}

TEST_F(ControlPanelTest, MirrorsFollowTheirMainWindowFields)
{
    struct Mirror {
        TextKey source;
        TextKey panelField;
    };
    // Each pair is checked three times: equal at creation, after a new value, and after clearing.
    // The last step matters because an emptied source must empty the mirror, not leave the old
    // time standing.
    for (const Mirror m :
         {Mirror{key::CurrentPlanLine, key::panel::NextStart}, Mirror{key::StringStopTime, key::panel::StringStopTime},
          Mirror{key::MediaStopTime, key::panel::MediaStopTime}, Mirror{key::CurrentTime, key::panel::CurrentTime}}) {
        EXPECT_EQ(panelFields().text(m.panelField), f.fields.text(m.source)) << m.source << " at creation";
        f.fields.setText(m.source, QStringLiteral("15:30:00"));
        EXPECT_EQ(panelFields().text(m.panelField), QStringLiteral("15:30:00")) << m.source;
        f.fields.setText(m.source, QString());
        EXPECT_EQ(panelFields().text(m.panelField), QString()) << m.source;
    }
}

TEST_F(ControlPanelTest, DispatcherButtonsAndLabel)
{
    panel->startDispatcher();
    panel->stopDispatcher();
    EXPECT_EQ(calls(), (QStringList{QStringLiteral("dispatcher start"), QStringLiteral("dispatcher stop")}));
    panel->dispatcherLabelClicked();
    // The list has exactly one message, so starting and stopping the dispatcher tell the operator
    // nothing themselves.
    EXPECT_EQ(f.notifier.messages, std::vector<QString>{QStringLiteral("Диспетчер включен!")});
}

// ---- "panel_lang.cfg"

class PanelLanguageTest : public ControlPanelTest {
protected:
    // Reads the bytes back from disk, so the tests check what was saved and not what the panel
    // holds in memory.
    QStringList writtenLines() { return textfile::splitLines(textfile::fromCp1251(f.folder.read("panel_lang.cfg"))); }
};

TEST_F(PanelLanguageTest, WrittenOnEveryCloseEvenWithTranslationOff)
{
    ASSERT_FALSE(f.fields.isOn(key::LoadTranslation));
    ASSERT_TRUE(panel->saveFiles());
    const QStringList lines = writtenLines();
    ASSERT_EQ(lines.size(), 39);
    struct Line {
        int number;
        const char *text;
    };
    const Line expected[] = {
        {1, ""},
        {4, ""},
        {5, "Время стопа текущего слайд-шоу"},
        {7, "Следующий старт"},
        {8, "|Показать настройки диспетчера"},
        {11, "ЦУП"},
        {12, ""},
        {13, "|Выход из программы "},
        {20, "С начала блока|"},
        {21, "Строка поверх всего|Вывод строки поверх всех окон"},
        {29, ""},
        {30, "|Вывести текст вместe c часами"},
        {32, "Из перечня (внизу)"},
        {33, "Текст  часов"},
        {34, "Поле набора строки для ввода в перечень"},
        {35, ""},
        {38, "Tрансляция"},
        {39, "Диспетчер запущен!"},
    };
    for (const Line &line : expected)
        EXPECT_EQ(lines.at(line.number - 1), QString::fromUtf8(line.text)) << "line " << line.number;
}

TEST_F(PanelLanguageTest, TranslationIsReadOnlyWithTheSwitchOnAndRoundTrips)
{
    QStringList translated;
    // Every line carries its own number, so a text that lands one control too early or too late
    // shows up at once.
    for (int i = 1; i <= 39; ++i)
        translated.append(QStringLiteral("caption %1|hint %1").arg(i));
    textfile::writeLines(f.folder.file("panel_lang.cfg"), translated);

    panel->startUp();
    // The translation file is already in place, yet the built-in caption stays while the switch is
    // off.
    EXPECT_EQ(panelFields().caption(key::panel::SendButton), QStringLiteral("Вывести в бегущую строку"))
        << "SCCheckbox28 is off";

    f.fields.setOn(key::LoadTranslation, true);
    // The file is read during startUp(), so the switch is set first and a new panel is started to
    // pick it up.
    auto next = makePanel();
    next->startUp();
    Fields &texts = next->panelFields();
    EXPECT_EQ(texts.caption(key::panel::SendButton), QStringLiteral("caption 28"));
    EXPECT_EQ(texts.hint(key::panel::SendButton), QStringLiteral("hint 28"));
    // Edits and plain labels have one text each, so the line is not split at the bar: the edit
    // takes all of it as its hint, the label as its caption.
    EXPECT_EQ(texts.hint(key::panel::MediaStopTime), QStringLiteral("caption 5|hint 5"))
        << "an edit's line is its hint";
    EXPECT_EQ(texts.caption(key::panel::DispatcherRunningLabel), QStringLiteral("caption 39|hint 39"));
    EXPECT_EQ(texts.caption(key::panel::TrayOnTopItem), QStringLiteral("Строка поверх всего"))
        << "menu lines are ignored";

    ASSERT_TRUE(next->saveFiles());
    QStringList expected = translated;
    // Nothing keeps the text of these six lines, so saving writes them blank; the other 33 must
    // come back unchanged.
    for (int line : {1, 2, 3, 4, 29, 35})
        expected[line - 1] = QString();
    EXPECT_EQ(writtenLines(), expected);
}

TEST_F(PanelLanguageTest, AShortFileBlanksTheRestAndALineWithoutBarIsAHint)
{
    f.fields.setOn(key::LoadTranslation, true);
    QStringList lines(7);
    lines.append(QStringLiteral("Настройки ЦУП")); // line 8: SCButton7, no "|"
    textfile::writeLines(f.folder.file("panel_lang.cfg"), lines);

    auto next = makePanel();
    next->startUp();
    Fields &texts = next->panelFields();
    // Without a bar the whole line becomes the hint and the caption is emptied; the built-in
    // caption is not kept.
    EXPECT_EQ(texts.caption(key::panel::DispatcherSettingsButton), QString());
    EXPECT_EQ(texts.hint(key::panel::DispatcherSettingsButton), QStringLiteral("Настройки ЦУП"));
    EXPECT_EQ(texts.hint(key::panel::NextStart), QString()) << "line 7 was empty";
    EXPECT_EQ(texts.caption(key::panel::SendButton), QString()) << "past the end: empty lines";
    EXPECT_EQ(texts.hint(key::panel::StopButton), QString());
    EXPECT_EQ(texts.caption(key::panel::DispatcherRunningLabel), QString());
    EXPECT_EQ(texts.caption(key::panel::ClockGroup), QString());
}

TEST_F(PanelLanguageTest, AWriteFailureIsReportedAndStopsBothFiles)
{
    // A directory of that name makes opening the file for writing fail. As panel_lang.cfg does not
    // exist afterwards, panel.txt has to be attempted first and its failure has to end the saving.
    ASSERT_TRUE(QDir(f.folder.path()).mkdir(QStringLiteral("panel.txt"))); // a folder where the file goes
    EXPECT_FALSE(panel->saveFiles());
    EXPECT_EQ(f.notifier.messages,
              std::vector<QString>{QStringLiteral("Невозможно записать текущие настройки в файл panel_lang.cfg")});
    EXPECT_FALSE(QFileInfo::exists(f.folder.file("panel_lang.cfg")));
}

} // namespace
