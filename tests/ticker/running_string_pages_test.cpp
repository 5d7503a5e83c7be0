/*
 * Drives the running string's settings pages through a real main window, as an operator would:
 * typing in lists, clicking fields and accepting dialogs. Each test then checks where the change
 * arrived, be it the fields, the block of announcements, the ticker window, the engine or the
 * clock. Errors and messages go to a recording notifier, so tests can count them and compare their
 * text. Dialogs are found by name among the main window's children, which works only if closed
 * ones have been deleted first.
 */
#include "ticker_windows_fixture.h"

#include "test_support.h"

#include "app/main_window.h"
#include "common/colour.h"
#include "common/error.h"
#include "common/text_file.h"
#include "ticker/running_string_pages.h"
#include "ticker/ticker_texts.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QTextBlock>

#include <gtest/gtest.h>

using namespace kadrel;

namespace {

using test::click;
using test::lines;

const char *const unequalCounts = text::UnequalLineCounts;
const char *const outlineLoad = text::OutlineLoadWarning;

// A snapshot taken while the dispstart callback runs. It lets a test prove what had already
// happened at that moment and what had not, which the state after the start no longer shows.
struct Dispstart {
    bool running = false;
    bool tickerShown = false;
    int clockCounter = 0;
    bool loopActive = false;
};

// The base class supplies the shared objects, such as the fields, block, engine, ticker, clock and
// notifier. Being a base, it is built before the members below and destroyed after them.
class RunningStringPagesTest : public testing::Test, protected test::TickerWindows {
protected:
    RunningStringPagesTest()
    {
        // Dialogs are closed and deleted between steps, as the event loop would.
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    QPlainTextEdit *list(const char *name) const
    {
        return mainWindow.findChild<QPlainTextEdit *>(QString::fromLatin1(name));
    }
    // Finds an open dialog by object name, or returns null. A closed dialog waits for its deferred
    // deletion and would still be found under the same name, so pending deletions are carried out
    // first. No event loop runs in these tests to do that.
    template <typename Dialog>
    Dialog *dialog(const QString &name)
    {
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return mainWindow.findChild<Dialog *>(name);
    }
    // Null if the component is not a line edit, so pass only keys of text fields.
    QLineEdit *field(const char *key) const { return qobject_cast<QLineEdit *>(mainWindow.component(key)); }
    QWidget *component(const char *key) const { return mainWindow.component(QString::fromLatin1(key)); }

    MainWindow mainWindow{fields};
    std::vector<Dispstart> dispstarts;
    // Kept as a replaceable function: the callback given to the pages looks it up at each call, so
    // a test can swap in a failing body after the pages are built.
    std::function<void()> dispstartBody = [this] {
        dispstarts.push_back(
            {engine.isRunning(), ticker.isVisible(), clockRoutine.refreshCounter(), engine.isLoopActive()});
    };
    // Declared last because it refers to the window and the callback above; it is also destroyed
    // first, while they still exist.
    RunningStringPages pages{
        context,
        {mainWindow, block, engine, ticker, protocol.log(), clockRoutine, iconSlots, [this] { dispstartBody(); }}};
};

} // namespace

TEST_F(RunningStringPagesTest, EditsInTheListsReachTheBlockAndBlockChangesKeepTheOperatorsCursor)
{
    QPlainTextEdit *text = list(key::TextList);
    QPlainTextEdit *index = list(key::IndexList);
    QPlainTextEdit *tariff = list(key::TariffList);
    ASSERT_TRUE(text && index && tariff);
    EXPECT_EQ(text->toPlainText(), QStringLiteral("_ЖЖЖЖ"));
    EXPECT_FALSE(text->lineWrapMode() == QPlainTextEdit::WidgetWidth);
    EXPECT_EQ(index->toolTip(), QStringLiteral("Порядковый индекс объявления"));
    EXPECT_EQ(tariff->toolTip(), QStringLiteral("Номер тарифа проката"));

    // The operator types a second announcement, line by line in each list.
    QTextCursor cursor = text->textCursor();
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral("\n2Новая строка"));
    // The local cursor is a copy. Its insertion changes the document, but the list's own cursor
    // moves only when it is set back.
    text->setTextCursor(cursor);
    EXPECT_EQ(block.texts(), lines({"_ЖЖЖЖ", "2Новая строка"}));
    EXPECT_EQ(fields.text(key::TextLineCount), QStringLiteral("2"));
    // Each list has its own count, so while the operator is between lists the counts may differ: 2
    // texts against 1 index.
    EXPECT_EQ(fields.text(key::IndexLineCount), QStringLiteral("1"));
    index->appendPlainText(QStringLiteral("2"));
    tariff->appendPlainText(QStringLiteral("a1"));
    EXPECT_EQ(block.indexes(), (QStringList{"1", "2"}));
    // A tariff that is no number is passed on as typed; the pages do not correct it.
    EXPECT_EQ(block.tariffs(), (QStringList{"0", "a1"}));

    // A line break at the end ends the last line; it adds no empty announcement.
    cursor.insertText(QStringLiteral("\n"));
    text->setTextCursor(cursor);
    EXPECT_EQ(block.texts().size(), 2);

    // The ticker corrects a tariff line: only that list changes, the text list keeps the cursor.
    const int typedAt = text->textCursor().position();
    // Changes the block from outside, as opposed to typing. If the pages rewrote all the lists in
    // answer, the text list would lose its cursor and the line break just typed.
    block.setTariffAt(1, QStringLiteral("01"));
    EXPECT_EQ(tariff->toPlainText(), QStringLiteral("0\n01"));
    EXPECT_EQ(text->toPlainText(), QStringLiteral("_ЖЖЖЖ\n2Новая строка\n"));
    EXPECT_EQ(text->textCursor().position(), typedAt);

    // New text lines from elsewhere: the cursor keeps its line and column.
    cursor.setPosition(text->document()->findBlockByNumber(1).position() + 3);
    text->setTextCursor(cursor);
    block.setTexts(lines({"_Первая", "3Вторая строка", "4Третья"}));
    EXPECT_EQ(text->toPlainText(), QStringLiteral("_Первая\n3Вторая строка\n4Третья"));
    EXPECT_EQ(text->textCursor().blockNumber(), 1);
    EXPECT_EQ(text->textCursor().positionInBlock(), 3);

    // An empty last line of the block stays a line of the list.
    block.setIndexes({QStringLiteral("1"), QString()});
    // One break after "1" would read back as a single line, because a final break only ends its
    // line. The second break is what keeps the empty line in the list.
    EXPECT_EQ(index->toPlainText(), QStringLiteral("1\n\n"));
    QTextCursor end = index->textCursor();
    end.movePosition(QTextCursor::End);
    end.insertText(QStringLiteral("3"));
    // Typing after the second break fills a third line, and the empty one stays in the middle.
    EXPECT_EQ(block.indexes(), (QStringList{"1", "", "3"}));
}

TEST_F(RunningStringPagesTest, OpeningAFileShowsItInTheListsAndAFailureShowsItsText)
{
    const QString processed = folder.file("block.str");
    // Each announcement takes three lines: the index after ^, the tariff after ~, then the text.
    // The text's leading character belongs to it and is kept, even when it is a space.
    textfile::writeLines(processed, lines({"^7", "~2", "1Скидки", "^8", "~0", " Привет"}));
    pages.openStringFile(processed);
    EXPECT_EQ(fields.text(key::StartStringFile), processed);
    EXPECT_EQ(field(key::StartStringFile)->toolTip(), processed);
    EXPECT_EQ(list(key::TextList)->toPlainText(), QStringLiteral("1Скидки\n Привет"));
    EXPECT_EQ(list(key::IndexList)->toPlainText(), QStringLiteral("7\n8"));
    EXPECT_EQ(list(key::TariffList)->toPlainText(), QStringLiteral("2\n0"));
    EXPECT_EQ(fields.text(key::TariffLineCount), QStringLiteral("2"));
    auto *bar = mainWindow.findChild<QProgressBar *>(QString::fromLatin1(key::LoadProgressBar.name()));
    ASSERT_NE(bar, nullptr);
    // Progress counts the lines of the file, six here, and not the two announcements.
    EXPECT_EQ(bar->maximum(), 6);
    EXPECT_EQ(bar->value(), 6);
    // Loading must leave painting switched on, or the lists would stop showing changes.
    EXPECT_TRUE(mainWindow.findChild<QSplitter *>()->updatesEnabled());

    // Through the open dialog: a source file, as of the simulated day 13.02.2010.
    const QString source = folder.file("news.txt");
    textfile::writeLines(
        source, lines({"^3", "~1", "!14.02.10", "5Завтра ещё в силе", "^4", "~0", "!13.02.10", "6Сегодня уже нет"}));
    click(component(key::OpenStringButton));
    auto *open = dialog<QFileDialog>(QString::fromLatin1(key::OpenStringDialog.name()));
    ASSERT_NE(open, nullptr);
    EXPECT_EQ(open->windowTitle(), QStringLiteral("Открыть файл строки"));
    // The fixture's folder path ends in a slash and Qt's absolute path does not, hence the added
    // one.
    EXPECT_EQ(open->directory().absolutePath() + u'/', folder.path());
    EXPECT_EQ(open->nameFilters().size(), 3);
    EXPECT_EQ(open->fileMode(), QFileDialog::ExistingFile);
    open->selectFile(source);
    // QFileDialog makes accept() protected, while it is public in QDialog, so the call goes
    // through the base class and still reaches the override.
    static_cast<QDialog *>(open)->accept();
    EXPECT_EQ(fields.text(key::StartStringFile), source);
    // On the simulated day 13.02.2010 the announcement dated 14.02.10 stays and the one dated
    // 13.02.10 is dropped: a line is no longer shown on its own date.
    EXPECT_EQ(list(key::TextList)->toPlainText(), QStringLiteral("5Завтра ещё в силе"));
    EXPECT_EQ(list(key::IndexList)->toPlainText(), QStringLiteral("3"));

    // A file that cannot be read: its text goes to the error handler, the block stays.
    const QString missing = folder.file("missing.str");
    pages.openStringFile(missing);
    ASSERT_EQ(notifier.errors.size(), 1u);
    EXPECT_TRUE(notifier.errors[0].startsWith(QStringLiteral("Cannot open file \"%1\".").arg(missing)))
        << notifier.errors[0].toStdString();
    // The field takes the new path even though loading failed, so after an error it names a file
    // whose content is not in the lists.
    EXPECT_EQ(fields.text(key::StartStringFile), missing);
    EXPECT_EQ(list(key::TextList)->toPlainText(), QStringLiteral("5Завтра ещё в силе"));

    // An extension in capitals is no string file: the block stays and the error says why.
    folder.write("LOUD.TXT", "^9\r\n~9\r\n!01.01.30\r\n1x\r\n");
    pages.openStringFile(folder.file("LOUD.TXT"));
    EXPECT_EQ(block.texts(), lines({"5Завтра ещё в силе"}));
    // The second error is added to the first, since nothing clears the notifier between the steps.
    ASSERT_EQ(notifier.errors.size(), 2u);
    EXPECT_TRUE(
        notifier.errors[1].startsWith(QStringLiteral("Cannot load string file \"%1\"").arg(folder.file("LOUD.TXT"))));

    // Cancelling the dialog changes nothing.
    click(component(key::OpenStringButton));
    open = dialog<QFileDialog>(QString::fromLatin1(key::OpenStringDialog.name()));
    ASSERT_NE(open, nullptr);
    open->reject();
    // Still the path from the failed load above, which shows that reject() did not touch the
    // field.
    EXPECT_EQ(fields.text(key::StartStringFile), folder.file("LOUD.TXT"));
}

TEST_F(RunningStringPagesTest, SavingWritesTheBlockAndNamesTheStartFile)
{
    // The order is texts, indexes, tariffs, while the file puts the index and tariff lines before
    // the text.
    block.replace({lines({"1Скидки", " Привет"}), {"7", "8"}, {"2", "0"}});
    const QString path = folder.file("saved.str");
    pages.saveStringFile(path);
    // The lines are joined with CR LF, and the leading space of the second text is written out
    // unchanged.
    EXPECT_EQ(folder.read("saved.str"), textfile::joinCrLf(lines({"^7", "~2", "1Скидки", "^8", "~0", " Привет"})));
    EXPECT_EQ(fields.text(key::StartStringFile), path);

    // Through the save dialog, over an existing file: replaced without a question, no extension added.
    block.setTexts(lines({"1Другой", " Текст"}));
    click(component(key::SaveStringButton));
    auto *save = dialog<QFileDialog>(QString::fromLatin1(key::SaveStringDialog.name()));
    ASSERT_NE(save, nullptr);
    EXPECT_EQ(save->windowTitle(), QStringLiteral("Сохранить файл строки"));
    EXPECT_EQ(save->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_TRUE(save->defaultSuffix().isEmpty());
    // Together with the empty suffix this lets the dialog be accepted at once with the path
    // exactly as chosen; a question about overwriting would hold up the test.
    EXPECT_TRUE(save->testOption(QFileDialog::DontConfirmOverwrite));
    EXPECT_EQ(save->directory().absolutePath() + u'/', folder.path());
    save->selectFile(path);
    static_cast<QDialog *>(save)->accept();
    // setTexts replaced only the texts, so indexes 7 and 8 and tariffs 2 and 0 come from the block
    // set at the top.
    EXPECT_EQ(folder.read("saved.str"), textfile::joinCrLf(lines({"^7", "~2", "1Другой", "^8", "~0", " Текст"})));

    // An empty block writes nothing and names no file that is not there.
    block.replace({});
    pages.saveStringFile(folder.file("empty.str"));
    EXPECT_FALSE(QFileInfo::exists(folder.file("empty.str")));
    // The start file is named only after a save that wrote something, so it still points at
    // saved.str.
    EXPECT_EQ(fields.text(key::StartStringFile), path);

    // A folder that does not exist: the error's text, the start file unchanged.
    block.setTexts({QStringLiteral(" x")});
    // Missing folders are not created. The block is filled again first, because an empty one would
    // return without an error.
    pages.saveStringFile(folder.file("no/such/folder.str"));
    ASSERT_EQ(notifier.errors.size(), 1u);
    EXPECT_TRUE(notifier.errors[0].startsWith(QStringLiteral("Cannot create file")))
        << notifier.errors[0].toStdString();
    EXPECT_EQ(fields.text(key::StartStringFile), path);
}

TEST_F(RunningStringPagesTest, ClicksOnTheCountsAndTheOutlineWidthExplainThemselves)
{
    auto *spin = qobject_cast<QSpinBox *>(component(key::OutlineWidthPx));
    ASSERT_NE(spin, nullptr);
    // The spin box appears twice because its text part is a child widget that receives its own
    // clicks; a handler on the spin box alone would not see them.
    const struct {
        QWidget *target;
        const char *message;
    } cases[] = {
        {component(key::TextLineCount), unequalCounts},
        {component(key::IndexLineCount), unequalCounts},
        {component(key::TariffLineCount), unequalCounts},
        {component(key::LineCountLabel), unequalCounts},
        {spin->findChild<QLineEdit *>(), outlineLoad}, // the spin box's text part
        {spin, outlineLoad},                           // its arrows
    };
    for (const auto &c : cases) {
        notifier.messages.clear();
        click(c.target);
        // Exactly one message: a click on the text part must not be answered a second time by the
        // spin box around it.
        ASSERT_EQ(notifier.messages.size(), 1u) << c.message;
        EXPECT_EQ(notifier.messages[0], QString::fromUtf8(c.message));
    }
}

// The callback runs in the middle of the start: the engine already counts as running and the
// ticker is laid out, but the motion loop has not begun. A click and a direct call to
// startRunningString are both tried.
TEST_F(RunningStringPagesTest, StartButtonRunsDispstartBetweenTheLayoutAndTheStartWhileTheDispatcherIsOn)
{
    fields.setOn(key::DispatcherOn, true);
    click(component(key::StartStringButton));
    ASSERT_EQ(dispstarts.size(), 1u);
    // Running and loop active are separate states, and dispstart sees the first without the
    // second.
    EXPECT_TRUE(dispstarts[0].running);
    EXPECT_TRUE(dispstarts[0].tickerShown); // PlaceTicker ran before
    EXPECT_EQ(dispstarts[0].clockCounter, ClockRoutine::redrawCount);
    EXPECT_FALSE(dispstarts[0].loopActive); // StartTicker follows
    EXPECT_TRUE(engine.isLoopActive());
    // Hiding the main window is the first hook called, so it comes before any other hook of the
    // start.
    EXPECT_EQ(hooks.first(), QStringLiteral("hideMainWindow"));
    EXPECT_TRUE(notifier.errors.empty());

    // The loop must be stopped before each new start, or the later isLoopActive checks would pass
    // on the loop left from the last one.
    engine.StopTicker();
    fields.setOn(key::DispatcherOn, false);
    pages.startRunningString();
    // Still 1: with the dispatcher off the string starts without calling dispstart.
    EXPECT_EQ(dispstarts.size(), 1u);
    EXPECT_TRUE(engine.isLoopActive());

    // A failing dispstart ends the start before the string runs.
    engine.StopTicker();
    fields.setOn(key::DispatcherOn, true);
    dispstartBody = [] { throw Error(QStringLiteral("plan failed")); };
    pages.startRunningString();
    // The exception does not leave startRunningString; its text reaches the notifier unchanged.
    EXPECT_EQ(notifier.errors, (std::vector<QString>{QStringLiteral("plan failed")}));
    EXPECT_FALSE(engine.isLoopActive());

    // So does a layout field that is not a number.
    fields.setOn(key::DispatcherOn, false);
    fields.setText(key::TickerTopPx, QStringLiteral("4 00"));
    pages.startRunningString();
    // The inner space makes the whole value invalid; it is not read as 4 or as 400.
    EXPECT_EQ(notifier.errors.back(), QStringLiteral("'4 00' is not a valid integer value"));
    EXPECT_FALSE(engine.isLoopActive());
}

TEST_F(RunningStringPagesTest, AFontChoiceWritesTheFieldsAndTheTextListTakesItsName)
{
    QPlainTextEdit *text = list(key::TextList);
    // The list has a font of its own at first, different from the one chosen below, so a change
    // can be seen.
    EXPECT_EQ(text->font().family(), QStringLiteral("Verdana"));
    // Reading the settings does not change it; only a font choice does.
    fields.setText(key::FontName, QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(text->font().family(), QStringLiteral("Verdana"));

    click(component(key::FontButton));
    auto *fontDialog = dialog<QFontDialog>(QStringLiteral("FontDialog1"));
    ASSERT_NE(fontDialog, nullptr);
    // The dialog opens with the font from the fields, not with the one the text list shows.
    EXPECT_EQ(fontDialog->currentFont().family(), QStringLiteral("DejaVu Sans Mono"));
    QFont chosen(QStringLiteral("DejaVu Serif"), 20);
    chosen.setBold(true);
    fontDialog->setCurrentFont(chosen);
    fontDialog->accept();

    EXPECT_EQ(fields.text(key::FontName), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(fields.text(key::FontSizePt), QStringLiteral("20"));
    EXPECT_EQ(fields.text(key::FontStyle), QStringLiteral("1"));
    EXPECT_EQ(fields.text(key::FontStyleName), QStringLiteral("Bold"));
    EXPECT_EQ(field(key::FontStyleName)->toolTip(), QStringLiteral("Bold"));
    EXPECT_EQ(fields.text(key::ClockFontSizePt), QStringLiteral("16")); // 20 - SCEdit40 4
    EXPECT_EQ(text->font().family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(engine.drawingFont().family(), QStringLiteral("DejaVu Serif"));
    const QFont sample = field(key::FontSample)->font();
    EXPECT_EQ(sample.family(), QStringLiteral("DejaVu Serif"));
    EXPECT_EQ(sample.pointSize(), 20);
    EXPECT_TRUE(sample.bold());
    // Colours are stored as numbers with red in the lowest byte: 65535 is 0x00FFFF, so red and
    // green are 255, blue is 0, and the letters are yellow.
    EXPECT_EQ(field(key::FontSample)->palette().color(QPalette::Text), colourFromBgr(65535));

    // The tariff font, from a click on its size.
    click(component(key::TemporaryFontSizePt));
    fontDialog = dialog<QFontDialog>(QStringLiteral("FontDialog2"));
    ASSERT_NE(fontDialog, nullptr);
    EXPECT_EQ(fontDialog->currentFont().pointSize(), 30);
    fontDialog->setCurrentFont(QFont(QStringLiteral("DejaVu Sans Mono"), 14));
    fontDialog->accept();
    EXPECT_EQ(fields.text(key::TemporaryFontName), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(fields.text(key::TemporaryFontSizePt), QStringLiteral("14"));
    EXPECT_EQ(field(key::TemporaryFontName)->font().family(), QStringLiteral("DejaVu Sans Mono"));
    EXPECT_EQ(field(key::TemporaryFontName)->font().pointSize(), 14);
    // The tariff font has its own dialog and fields, so choosing it leaves the base font alone.
    EXPECT_EQ(fields.text(key::FontName), QStringLiteral("DejaVu Serif"));
}

TEST_F(RunningStringPagesTest, ColourChoicesWriteTheirFieldAndTheFieldShowsTheColour)
{
    // Three different bytes, so that swapping red and blue on the way to the field would show.
    const QColor chosen(0x10, 0x20, 0x30);
    // Two of the triggers are buttons and two are the colour fields themselves; each opens its own
    // dialog and writes only to the key in its row.
    const struct {
        const char *trigger;
        const char *dialog;
        ColourKey key;
    } cases[] = {
        {key::BackgroundButton, "ColorDialog1", key::BackgroundColour},
        {key::OutlineColourButton, "ColorDialog2", key::OutlineColour},
        {key::TemporaryColour, "ColorDialog3", key::TemporaryColour},
        {key::FontColour, "FontColorDialog", key::FontColour},
    };
    for (const auto &c : cases) {
        // Read before the click, so the dialog's first colour is compared with the field's value
        // and not with a fixed number.
        const QString before = fields.text(c.key);
        click(component(c.trigger));
        auto *colourDialog = dialog<QColorDialog>(QString::fromLatin1(c.dialog));
        ASSERT_NE(colourDialog, nullptr) << c.dialog;
        EXPECT_EQ(colourDialog->currentColor(), colourFromBgr(before.toInt())) << c.dialog;
        colourDialog->setCurrentColor(chosen);
        colourDialog->accept();
        // Red 0x10 goes into the lowest byte and blue 0x30 into the highest, giving 0x302010,
        // which the field holds as the decimal text 3153936.
        EXPECT_EQ(fields.text(c.key), QString::number(0x302010)) << c.key;
        EXPECT_EQ(field(c.key)->palette().color(QPalette::Base), chosen) << c.key;
    }
    // The background reaches the ticker window and the sample; the font colour the sample's letters.
    EXPECT_EQ(ticker.background(), chosen);
    // The sample combines two settings: its base shows the background colour and its text the font
    // colour.
    EXPECT_EQ(field(key::FontSample)->palette().color(QPalette::Base), chosen);
    EXPECT_EQ(field(key::FontSample)->palette().color(QPalette::Text), chosen);
    EXPECT_TRUE(notifier.errors.empty());

    // A colour typed as something that is not a number leaves the field's own look.
    fields.setText(key::OutlineColour, QStringLiteral("x"));
    // The field has to drop the colour painted by the last valid value, or it would go on showing
    // a colour it no longer holds.
    EXPECT_NE(field(key::OutlineColour)->palette().color(QPalette::Base), chosen);
}

TEST_F(RunningStringPagesTest, TheProtocolListIsShownExactlyWhileItsSwitchIsOn)
{
    // The component is the widget that is shown and hidden, and the list view is looked up
    // separately by type and name; the switch is checked on the first.
    QWidget *place = component(key::ProtocolList);
    auto *view = mainWindow.findChild<QListView *>(QString::fromLatin1(key::ProtocolList.name()));
    ASSERT_TRUE(place && view);
    EXPECT_EQ(view->toolTip(), QStringLiteral("Протокол проката строки =номер проката блока;время;индекс;тариф;текст"));
    // The main window is never shown in this test, so isVisible() would be false in any case;
    // isHidden() reports the widget's own state.
    EXPECT_TRUE(place->isHidden());
    fields.setOn(key::ProtocolVisible, true);
    EXPECT_FALSE(place->isHidden());
    protocol.record({3, QStringLiteral("7"), QStringLiteral("2"), QStringLiteral("Скидки ")});
    ASSERT_EQ(view->model()->rowCount(), 1);
    // A record's number, index, tariff and text are joined by semicolons, with the simulated
    // clock's time placed after the number.
    EXPECT_EQ(view->model()->index(0, 0).data().toString(), QStringLiteral("3 повтор ;20100213_14_05_09;7;2;Скидки "));
    fields.setOn(key::ProtocolVisible, false);
    EXPECT_TRUE(place->isHidden());

    // The folder of the protocol files, from a click on its field.
    click(component(key::ProtocolFolder));
    auto *folderDialog = dialog<QFileDialog>(QStringLiteral("ProtocolFolderDialog"));
    ASSERT_NE(folderDialog, nullptr);
    EXPECT_EQ(folderDialog->fileMode(), QFileDialog::Directory);
    // Cuts the trailing slash, since the field is expected to hold the folder without it.
    const QString chosen = folder.path().chopped(1);
    folderDialog->selectFile(chosen);
    static_cast<QDialog *>(folderDialog)->accept();
    EXPECT_EQ(fields.text(key::ProtocolFolder), chosen);
}

TEST_F(RunningStringPagesTest, ClockFontFieldsRecomputeTheSizeAndANonNumberChangesNothing)
{
    QLineEdit *reduction = field(key::ClockFontReductionPt);
    ASSERT_NE(reduction, nullptr);
    reduction->setText(QStringLiteral("x"));
    // setText() does not emit textEdited, which Qt sends only for the user's typing, so the test
    // emits it by hand.
    emit reduction->textEdited(reduction->text());
    EXPECT_EQ(notifier.errors, (std::vector<QString>{QStringLiteral("'x' is not a valid integer value")}));
    // The size computed earlier stays at 28 when the reduction cannot be read.
    EXPECT_EQ(fields.text(key::ClockFontSizePt), QStringLiteral("28"));

    reduction->setText(QStringLiteral("6"));
    emit reduction->textEdited(reduction->text());
    // A reduction of 6 gives 26, from a base font of 32 pt; the clock's own font must follow the
    // field.
    EXPECT_EQ(fields.text(key::ClockFontSizePt), QStringLiteral("26"));
    EXPECT_EQ(clockRoutine.clockFont().pointSize(), 26);
}

TEST_F(RunningStringPagesTest, TheStopPointWarningAndTheAccessoriesStartWithTheAppliedSettings)
{
    fields.setNumber(key::StopPointPx, 500); // read from the settings file: no message
    EXPECT_TRUE(notifier.messages.empty());
    fields.setText(key::ClockText, QStringLiteral("Время "));
    // Connects the stop point's warning. Until then a change of the field is silent, so loading
    // settings does not show messages to the operator.
    pages.applySettings();
    EXPECT_EQ(clockRoutine.clockText(), QStringLiteral("Время "));
    fields.setNumber(key::StopPointPx, 600);
    ASSERT_EQ(notifier.messages.size(), 1u);
    EXPECT_EQ(notifier.messages[0], QString::fromUtf8(text::StopPointBeyondWidth));

    // Icon fields open the picture dialog (the accessories are bound by the pages).
    click(component(key::IconFiles[2]));
    EXPECT_NE(dialog<QFileDialog>(QString::fromLatin1(key::IconFileDialog.name())), nullptr);
    pages.applySettings(); // once wired, the warning is not doubled
    fields.setNumber(key::StopPointPx, 700);
    // Two in total, one for 600 and one for 700. Had the second applySettings connected the
    // warning again, 700 alone would have added two.
    EXPECT_EQ(notifier.messages.size(), 2u);
}

TEST_F(RunningStringPagesTest, TheListsScrollTogetherAndEachReachesItsEnd)
{
    // Short numbers and very wide texts give the lists the same number of lines but different
    // room, as a horizontal scroll bar takes height from the text list.
    QStringList texts, numbers;
    for (int i = 0; i < 200; ++i) {
        texts << QStringLiteral(" Объявление %1 ").arg(i)
                     + QString(300, u'ж'); // wide: the text list scrolls sideways too
        numbers << QString::number(i);
    }
    block.replace({texts, numbers, numbers});
    // The scroll ranges depend on the laid-out sizes, so the window is shown and its pending
    // events are delivered before they are read.
    mainWindow.show();
    QApplication::sendPostedEvents();
    QScrollBar *text = list(key::TextList)->verticalScrollBar();
    QScrollBar *index = list(key::IndexList)->verticalScrollBar();
    ASSERT_GT(text->maximum(), 0);
    // The test needs different ranges: with equal ones, the check at the end could not catch a
    // list being pulled back.
    ASSERT_NE(text->maximum(), index->maximum());

    // Moving one bar moves the other two to the same value as long as it lies within their ranges.
    index->setValue(40);
    EXPECT_EQ(text->value(), 40);
    EXPECT_EQ(list(key::TariffList)->verticalScrollBar()->value(), 40);
    // At the end of the longer range the other list can only go to its own, smaller maximum. That
    // limited value must not come back and move the first bar away from its end.
    for (QScrollBar *bar : {text, index}) {
        bar->setValue(bar->maximum());
        EXPECT_EQ(bar->value(), bar->maximum());
    }
}
