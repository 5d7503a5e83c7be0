#pragma once

// The running string's controls on the main window TForm1: the three lists
// of the string block (key::TextList, key::IndexList, key::TariffList) with
// their counts and the loading bar key::LoadProgressBar, the open, save and
// start buttons, the font and colour choices of the string and of its
// tariffs, the protocol list key::ProtocolList and its folder, and the
// accessories (icon files, clock font fields). Everything is bound by
// component name; what a choice writes into the fields is decided by the
// logic classes.
//
// Create it once the windows exist and before the settings are read: the text
// list takes the font name of key::FontName as the window is created, so from the
// built-in default, and later only from a font choice.

#include "settings/typed_key.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <memory>

class QListView;
class QPlainTextEdit;
class QProgressBar;
class QSplitter;

namespace kadrel {

struct Context;
class AccessoryControls;
class ClockRoutine;
class IconSlots;
class MainWindow;
class ProtocolLog;
class StringBlock;
class StringBlockCounts;
class TickerEngine;
class TickerWindow;

// What the pages work on; the shell owns all of it.
struct RunningStringParts {
    MainWindow &mainWindow;
    StringBlock &block;
    TickerEngine &engine;
    TickerWindow &tickerWindow;
    ProtocolLog &protocolLog; // the records shown in key::ProtocolList
    ClockRoutine &clockRoutine;
    IconSlots &iconSlots;
    // The dispatcher's `dispstart`, run by the start button while key::DispatcherOn
    // is on. A kadrel::Error it throws ends the start (the string is not started).
    std::function<void()> dispstart;
};

class RunningStringPages : public QObject {
    Q_OBJECT
public:
    RunningStringPages(Context &context, RunningStringParts parts, QObject *parent = nullptr);
    ~RunningStringPages() override;

    // Once the settings are read: the stop-point warning of key::StopPointPx is
    // wired from here on, then the accessories take their settings (clock
    // text and font, the ten icons). Throws the error of a non-numeric font
    // field or of an icon file that cannot be loaded, as applying the
    // settings does.
    void applySettings();

    // ---- The string file (also the actions Open_txt and Save_str)
    // key::OpenStringButton: the open dialog key::OpenStringDialog in the
    // program folder.
    void chooseStringFile();
    // The open dialog's choice: key::StartStringFile := path, then
    // LoadStrFile. An error is shown with its text; the lists show whatever
    // the block then holds.
    void openStringFile(const QString &path);
    // key::SaveStringButton: the save dialog key::SaveStringDialog in the
    // program folder.
    void SaveStrFile();
    // The save dialog's choice: the block is written; key::StartStringFile :=
    // path once a file of that name exists. An empty block writes nothing.
    void saveStringFile(const QString &path);

    // ---- Start button key::StartStringButton: StartTicker, with dispstart
    // (when key::DispatcherOn is on) once the windows are placed. An error
    // ends the sequence and goes to the general error handler.
    void startRunningString();

    // ---- The string's font and colours (page "Строка")
    void chooseFont(); // font dialog, preset to the base font
    void fontChosen(const QFont &font, const QColor &colour);
    void chooseBackgroundColour(); // background colour dialog
    void backgroundChosen(const QColor &colour);
    void chooseOutlineColour(); // outline colour dialog
    void outlineColourChosen(const QColor &colour);
    // A click on the font colour key::FontColour: the font dialog has no
    // colour, so the colour is chosen here; it is a font choice of the same font.
    void chooseFontColour();

    // ---- Tariffs and protocol (page "Тарифы")
    void chooseTemporaryColour(); // click on key::TemporaryColour
    void temporaryColourChosen(const QColor &colour);
    void chooseTemporaryFont(); // click on key::TemporaryFontName or key::TemporaryFontSizePt
    void temporaryFontChosen(const QFont &font);
    void chooseProtocolFolder(); // click on key::ProtocolFolder
    void protocolFolderChosen(const QString &folder);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    enum class List { Text, Index, Tariff };

    void buildLists();
    void buildProtocolList();
    void bindOperations();
    void bindFieldLooks();
    QPlainTextEdit *list(List which) const { return m_lists[size_t(which)]; }
    void listEdited(List which);
    void showBlock();
    void loadProgress(int done, int total);
    void setListFontName(const QString &name);
    void showColourField(ColourKey key);
    void showFontSample();
    void showTemporaryFont();
    void showProtocolList();
    void countMessage();
    void openColourDialog(const QString &objectName, const QColor &initial, std::function<void(const QColor &)> chosen);
    void openFontDialog(const QString &objectName, const QFont &initial, std::function<void(const QFont &)> chosen);
    // Runs operation; a kadrel::Error goes to the general error handler.
    void guarded(const std::function<void()> &operation);

    Context &m_context;
    RunningStringParts m_parts;
    std::unique_ptr<StringBlockCounts> m_counts;
    std::unique_ptr<AccessoryControls> m_accessories;
    QSplitter *m_listPanel = nullptr;
    std::array<QPlainTextEdit *, 3> m_lists{};
    QProgressBar *m_progress = nullptr;
    QListView *m_protocolList = nullptr;
    QWidget *m_outlineWidthField = nullptr;
    bool m_showingBlock = false;
    bool m_scrollingTogether = false;
    bool m_stopPointWatched = false;
};

} // namespace kadrel
