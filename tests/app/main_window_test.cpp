/*
 * Builds the main window from the component table and checks how it and the Fields store follow
 * each other. A test makes its Fields first and hands it to the window; the two stay linked, so
 * the Fields must outlive the window. Widgets are then looked up by key and cast to the type
 * expected for them. What is typed or set in a widget is read back through Fields, and changes
 * made in Fields are looked for in the widget. The layout tests also show the window and let
 * events run before they measure, as sizes are not settled until then.
 */
#include "settings/component_table.h"
#include "settings/keys.h"
#include "settings/net_keys.h"
#include "app/main_window.h"
#include "common/error.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTabWidget>

#include <gtest/gtest.h>

using namespace kadrel;

TEST(MainWindow, EveryPageAndSettingIsBuiltFromTheTableAndBoundBothWays)
{
    Fields fields(componentTable());
    MainWindow window(fields);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("   Kadrel  v. 7.9.10"));
    auto *tabs = qobject_cast<QTabWidget *>(window.component("PageControl1"));
    ASSERT_NE(tabs, nullptr);
    QStringList top;
    for (int i = 0; i < tabs->count(); ++i)
        top << tabs->tabText(i);
    EXPECT_EQ(top, (QStringList{"Бегущая строка", "Настройки", "ЦУП", "FTP", "Интернет"}));

    int settings = 0;
    // Walks the table and checks that a row's kind gave the matching widget class. The ASSERTs
    // stand before any use of the widget, so a missing one ends the test instead of being
    // dereferenced.
    for (const Component &c : fields.table()) {
        const QString name = QString::fromUtf8(c.name.text);
        QWidget *w = window.component(name);
        switch (c.kind) {
        case Kind::Edit:
            ASSERT_NE(qobject_cast<QLineEdit *>(w), nullptr) << c.name.text;
            break;
        case Kind::Spin:
            ASSERT_NE(qobject_cast<QSpinBox *>(w), nullptr) << c.name.text;
            break;
        case Kind::Check:
            ASSERT_NE(qobject_cast<QCheckBox *>(w), nullptr) << c.name.text;
            EXPECT_EQ(static_cast<QCheckBox *>(w)->text(), QString::fromUtf8(c.caption)) << c.name.text;
            break;
        case Kind::Combo:
            ASSERT_NE(qobject_cast<QComboBox *>(w), nullptr) << c.name.text;
            break;
        case Kind::Page:
            ASSERT_NE(qobject_cast<QScrollArea *>(w), nullptr) << c.name.text;
            break;
        case Kind::Button:
            ASSERT_NE(qobject_cast<QPushButton *>(w), nullptr) << c.name.text;
            EXPECT_EQ(w->toolTip(), QString::fromUtf8(c.hint)) << c.name.text;
            break;
        // Kinds not listed have no widget class fixed here, but the check below still counts those
        // that are settings.
        default:
            break;
        }
        if (isSetting(c.kind)) {
            ++settings;
            // Every field sits on a page of the window, not loose.
            EXPECT_NE(w->parentWidget(), &window) << c.name.text;
        }
    }
    // An exact count, so adding or removing a setting in the table means changing this number.
    EXPECT_EQ(settings, 220); // the settings file's 210 and ten of this system's own

    // Three directions of the link are tried: a widget's value reaches the fields, a text set in
    // the fields reaches the widget, and a hint set in the fields becomes the tooltip.
    auto *pause = qobject_cast<QSpinBox *>(window.component(key::TickerPauseMs));
    pause->setValue(9);
    EXPECT_EQ(fields.number(key::TickerPauseMs), 9);
    fields.setText(key::StartStringFile, "block.str");
    EXPECT_EQ(qobject_cast<QLineEdit *>(window.component(key::StartStringFile))->text(), "block.str");
    fields.setHint(key::StartStringButton, "new hint");
    EXPECT_EQ(window.component(key::StartStringButton)->toolTip(), "new hint");
}

TEST(MainWindow, FilteredFieldsDropOrReplaceTypedCharacters)
{
    Fields fields(componentTable());
    MainWindow window(fields);
    // Sends the key press straight to the widget and returns once it is handled, so the window
    // needs neither focus nor to be shown. Key and text are separate arguments because a filter
    // may look at either of them.
    auto type = [&](const char *name, Qt::Key key, const QString &text) {
        QWidget *w = window.component(name);
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
        QApplication::sendEvent(w, &press);
    };
    auto *stopTime = qobject_cast<QLineEdit *>(window.component(key::PowerOffTime));
    stopTime->clear();
    fields.setText(key::PowerOffTime, "");
    type(key::PowerOffTime, Qt::Key_1, "1");
    type(key::PowerOffTime, Qt::Key_A, "a");
    type(key::PowerOffTime, Qt::Key_Colon, ":");
    // This field replaces what it does not take: "1" and ":" stay, while "a" becomes a space,
    // which gives "1 :".
    EXPECT_EQ(fields.text(key::PowerOffTime), "1 :");

    auto *stopMs = qobject_cast<QLineEdit *>(window.component(key::StopHoldMs));
    stopMs->setText("50");
    // With the cursor at the end, a Backspace that got through would leave "5".
    stopMs->setCursorPosition(2);
    type(key::StopHoldMs, Qt::Key_Backspace, "\b");
    type(key::StopHoldMs, Qt::Key_X, "x");
    // This field drops what it does not take: neither the Backspace nor the "x" has changed the
    // text.
    EXPECT_EQ(stopMs->text(), "50");
    stopMs->setCursorPosition(0);
    // Delete carries no text and does get through; from position 0 it removes the "5" and leaves
    // "0".
    type(key::StopHoldMs, Qt::Key_Delete, "");
    EXPECT_EQ(stopMs->text(), "0");
    EXPECT_EQ(qobject_cast<QLineEdit *>(window.component(key::AdminPassword))->echoMode(), QLineEdit::Password);
}

TEST(MainWindow, PagesUseTheWholeWindowHeight)
{
    Fields fields(componentTable());
    MainWindow window(fields);
    auto *memo = new QPlainTextEdit;
    window.install(key::TextList, memo);
    auto *tabs = qobject_cast<QTabWidget *>(window.component("PageControl1"));
    ASSERT_NE(tabs, nullptr);
    window.show();
    // Per top page: its height and that of what should take it (a page set, or the memo).
    const auto measure = [&](QSize size) {
        window.resize(size);
        std::vector<std::pair<int, int>> heights;
        for (int i = 0; i < tabs->count(); ++i) {
            // A page that is not current may still have its old layout, so it is brought to the
            // front and events are processed before anything is measured.
            tabs->setCurrentIndex(i);
            QApplication::processEvents();
            auto *page = qobject_cast<QScrollArea *>(tabs->widget(i));
            // Looks at direct children alone, so a tab set nested deeper in the page is not taken
            // for the one that fills it.
            QWidget *filler = page->widget()->findChild<QTabWidget *>(QString(), Qt::FindDirectChildrenOnly);
            // The memo counts just for the page it lies on; isVisibleTo gives false for it on the
            // others.
            if (!filler && memo->isVisibleTo(page))
                filler = memo;
            // A height of -1 marks a page with nothing that should grow; the comparison below
            // skips it.
            heights.emplace_back(page->viewport()->height(), filler ? filler->height() : -1);
        }
        return heights;
    };
    const auto small = measure(QSize(1000, 720));
    const auto tall = measure(QSize(1000, 1000));
    for (int i = 0; i < tabs->count(); ++i) {
        if (small[i].second < 0)
            continue;
        // Every pixel the window grows goes to the page set or the memo, none to empty space.
        EXPECT_NEAR(tall[i].second - small[i].second, tall[i].first - small[i].first, 2)
            << tabs->tabText(i).toStdString();
    }
}

TEST(MainWindow, AGroupPlacedBesideTheFieldsStaysInSightRightOfThemThePagesWholeHeight)
{
    Fields fields(componentTable());
    MainWindow window(fields);
    // The place is reserved before its widget exists, so the window must accept install for it
    // afterwards.
    window.placeBeside(key::WebPreview);
    // The place gets its widget later, as the first preview makes it.
    auto *preview = new QWidget;
    preview->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    window.install(key::WebPreview, preview);
    window.showPage("TabSheet20");
    window.show();
    auto *page = qobject_cast<QScrollArea *>(window.component("TabSheet20"));
    ASSERT_NE(page, nullptr);
    // The parents are the groups around the two widgets, and it is the groups that are laid out
    // side by side.
    QWidget *addresses = window.component(key::WebTestNumber)->parentWidget();
    QWidget *beside = window.component(key::WebPreview)->parentWidget();
    for (const QSize size : {QSize(1000, 720), QSize(1400, 1000)}) {
        window.resize(size);
        QApplication::processEvents();
        // The areas are mapped into the page's coordinates, because positions relative to
        // different parents could not be compared. QRect::right() is the last column inside, so a
        // greater left edge means that the areas do not overlap.
        const QRect rows(page->viewport()->mapTo(page, QPoint()), page->viewport()->size());
        const QRect besideArea(beside->mapTo(page, QPoint()), beside->size());
        EXPECT_GT(besideArea.left(), rows.right()) << size.height();
        EXPECT_EQ(besideArea.top(), rows.top()) << size.height();
        EXPECT_EQ(besideArea.height(), rows.height()) << size.height();
        // The rows keep the width they need; the preview takes the rest.
        EXPECT_GE(addresses->width(), addresses->minimumSizeHint().width());
        EXPECT_GT(preview->width(), 200);
        // The rows' bar stands between them and the preview; scrolled to the
        // last rows with it, the preview stays where it is.
        QScrollBar *bar = nullptr;
        // The bar is found by what is visible, as the one the user sees need not be the page's own
        // verticalScrollBar().
        for (auto *candidate : page->findChildren<QScrollBar *>())
            if (candidate->isVisible() && candidate->orientation() == Qt::Vertical)
                bar = candidate;
        ASSERT_NE(bar, nullptr);
        const QRect barArea(bar->mapTo(page, QPoint()), bar->size());
        EXPECT_GT(barArea.left(), rows.right());
        EXPECT_LT(barArea.right(), besideArea.left());
        ASSERT_GT(bar->maximum(), 0) << "the rows fit: nothing to scroll";
        bar->setValue(bar->maximum());
        QApplication::processEvents();
        // Moving the visible bar must move the page's own scroll position with it, while the
        // preview's group stays at the same point.
        EXPECT_EQ(page->verticalScrollBar()->value(), bar->maximum());
        EXPECT_EQ(beside->mapTo(page, QPoint()), besideArea.topLeft());
        // Back to the top, so the next size starts from the same state.
        bar->setValue(0);
    }
}

TEST(MainWindow, AFieldShowingItsTextAsHintKeepsItWhateverALanguageFileSets)
{
    Fields fields(componentTable());
    MainWindow window(fields);
    QWidget *host = window.component(key::FtpReceiveHost);
    ASSERT_NE(host, nullptr);
    fields.setText(key::FtpReceiveHost, QStringLiteral("ftp.example.org"));
    // From here on the tooltip follows the text, starting with the text the field already has.
    window.showTextAsHint(key::FtpReceiveHost);
    EXPECT_EQ(host->toolTip(), QStringLiteral("ftp.example.org"));
    fields.setText(key::FtpReceiveHost, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(host->toolTip(), QStringLiteral("127.0.0.1"));
    fields.setHint(key::FtpReceiveHost, QStringLiteral("a hint from a language file"));
    // The hint set from outside is ignored for this field, where other components would show it as
    // their tooltip.
    EXPECT_EQ(host->toolTip(), QStringLiteral("127.0.0.1"));
    fields.setText(key::FtpReceiveHost, QString());
    // An empty text clears the tooltip; neither the last address nor the refused hint may come
    // back.
    EXPECT_TRUE(host->toolTip().isEmpty());
}

// The place kept in the settings: a coordinate not above 0 leaves the window
// where it is on that axis; the place goes back into the fields for the file.
TEST(MainWindow, ItsPlaceComesFromTheSettingsAndGoesBackIntoThem)
{
    Fields fields(componentTable());
    MainWindow window(fields);
    window.move(50, 60);
    fields.setText(key::WindowTop, QStringLiteral("0"));
    fields.setText(key::WindowLeft, QStringLiteral("200"));
    window.placeFromSettings();
    // The top of 0 leaves y at the 60 set by move, while the left of 200 is taken, which gives
    // (200, 60). The two axes are decided separately.
    EXPECT_EQ(window.pos(), QPoint(200, 60));

    window.move(310, 420);
    // Writes the current position into the fields as text, ready to be saved with the other
    // settings.
    window.storePlacement();
    EXPECT_EQ(fields.text(key::WindowTop), QStringLiteral("420"));
    EXPECT_EQ(fields.text(key::WindowLeft), QStringLiteral("310"));

    // "4x" starts with a digit but is no whole number. It must raise an Error and not be read as 4
    // or passed over like a 0.
    fields.setText(key::WindowTop, QStringLiteral("4x"));
    EXPECT_THROW(window.placeFromSettings(), Error);
}
