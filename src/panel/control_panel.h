#pragma once

// The control panel TForm7's logic: the phrase list, the panel's texts and
// "panel_lang.cfg", and every operation behind its buttons, keys and tray
// menu. It owns no state of the running string, the clock or the dispatcher:
// each operation calls theirs, in the order the panel has always used.

#include "common/context.h"
#include "settings/fields.h"
#include "panel_phrase_list.h"

#include <QObject>

#include <functional>

namespace kadrel {

class OutputTable;
class PanelClock;
class PanelDispatcher;
class PanelTicker;
class PanelWindows;

struct PanelLinks {
    PanelTicker &ticker;
    PanelDispatcher &dispatcher;
    PanelClock &clock;
    OutputTable &outputs;              // the registry the dispatcher's plan lines use too
    std::function<void()> exitProgram; // the program's way out: saves, closes every window, ends
};

enum class OnTopOrigin {
    PanelButton, // key::panel::OnTopButton
    TrayMenu,    // key::panel::TrayOnTopItem: shows the clock window first when it is switched on
};

class ControlPanel : public QObject {
    Q_OBJECT
public:
    // Creation: reads "panel.txt"; a missing or unreadable file leaves the list empty.
    ControlPanel(Context &context, PanelLinks links, QObject *parent = nullptr);
    ~ControlPanel() override;

    // Until a window is set (and in logic-only use), window requests do nothing.
    void setWindows(PanelWindows *windows);

    Context &context() { return m_context; }
    PanelTicker &ticker() { return m_links.ticker; }
    PanelDispatcher &dispatcher() { return m_links.dispatcher; }
    OutputTable &outputs() { return m_links.outputs; }
    // The panel's components: texts (captions, hints) and its fields' values.
    Fields &panelFields() { return m_panelFields; }
    PanelPhraseList &phrases() { return m_phrases; }
    QString phrasesPath() const;
    QString languagePath() const;

    // ---- Start and end of the program
    // After the settings are read: applies "panel_lang.cfg" when
    // key::LoadTranslation is on, and adds the new-version phrase when
    // "panel.txt" does not exist.
    void startUp();
    void applyLanguageFile();
    // "panel.txt", then "panel_lang.cfg", each written whole. A failure shows
    // the panel's write error and leaves the rest unwritten; returns false.
    bool saveFiles();

    // ---- Operations
    void sendToString();                    // key::panel::SendButton
    void sendPhrase(const QString &phrase); // the manual phrase, pending until the next line
    void addPhrase();                       // key::panel::AddButton, Insert in a text field but the time
    void deleteSelected();                  // key::panel::DeleteButton, Delete in key::panel::PhraseList
    void clockTextFromList();               // key::panel::ClockFromListButton
    void clockTextFromSettings();           // key::panel::ClockFromSettingsButton
    void setClockVisible(bool visible);     // key::panel::ClockVisibleBox
    void stopString();                      // key::panel::StopButton
    void continueString();                  // key::panel::ContinueButton
    void restartString();                   // key::panel::RestartButton, RestartTicker in full
    void stringOnTop(OnTopOrigin origin);   // key::panel::OnTopButton, key::panel::TrayOnTopItem
    void openDispatcherSettings();          // key::panel::DispatcherSettingsButton
    void startDispatcher();                 // key::panel::DispatcherStartButton
    void stopDispatcher();                  // key::panel::DispatcherStopButton
    void dispatcherLabelClicked();          // key::panel::DispatcherRunningLabel
    // The clip, Flash and broadcast buttons: the output table's start and stop
    // sequence, as a plan line runs it, with no plan line (so the broadcast's
    // stop undoes the program's mute as the plan line's does).
    void startOutput(QChar letter);
    void stopOutput(QChar letter);
    void exit(); // key::panel::ExitButton: after the operator's OK

private:
    void mirror(TextKey from, TextKey to);
    void clockVisibilityChanged();

    Context &m_context;
    PanelLinks m_links;
    Fields m_panelFields;
    PanelPhraseList m_phrases;
    PanelWindows *m_windows;
};

} // namespace kadrel
