/*
 * Turns the operator's actions on the panel into calls on the running string, clock, dispatcher
 * and outputs handed in through PanelLinks. The panel has its own fields and phrase list: the
 * constructor reads the phrases and sets up copies of some program fields, startUp() applies the
 * translation, and saveFiles() writes phrases and translation back. Window work goes through
 * m_windows, which does nothing until setWindows() supplies a real receiver. Clock visibility is
 * kept in key::ClockVisible, and the clock window follows changes of that field.
 */
#include "control_panel.h"

#include "settings/keys.h"
#include "app/language_file.h"
#include "common/clock.h"
#include "common/error.h"
#include "common/guarded.h"
#include "common/notifier.h"
#include "common/text_file.h"
#include "control_panel_table.h"
#include "control_panel_texts.h"
#include "panel_dispatcher.h"
#include "outputs/output_table.h"
#include "outputs/running_string.h"
#include "panel_windows.h"

#include <QFileInfo>
#include <QLoggingCategory>
#include <QPointer>

namespace kadrel {

namespace {

Q_LOGGING_CATEGORY(panelLog, "kadrel.panel")

class NoWindows : public PanelWindows {
public:
    void showClockWindow() override {}
    void hideClockWindow() override {}
    void raiseClockWindow() override {}
    void raiseStringWindow() override {}
    void openDispatcherPage(int, int) override {}
};

// Takes the calls when no windows are set, so m_windows is never null and its users need no check.
NoWindows noWindows;

} // namespace

ControlPanel::ControlPanel(Context &context, PanelLinks links, QObject *parent)
    : QObject(parent), m_context(context), m_links(std::move(links)), m_panelFields(controlPanelTable()),
      m_windows(&noWindows)
{
    // No file is the first start: the list stays empty without a word.
    if (QFileInfo::exists(phrasesPath())) {
        try {
            m_phrases.load(phrasesPath());
        } catch (const Error &e) {
            // An unreadable phrase file is only logged; the panel is still constructed.
            qCWarning(panelLog).noquote() << "phrases not read:" << e.text();
        }
    }

    mirror(key::CurrentPlanLine, key::panel::NextStart);
    mirror(key::StringStopTime, key::panel::StringStopTime);
    mirror(key::MediaStopTime, key::panel::MediaStopTime);
    mirror(key::CurrentTime, key::panel::CurrentTime);
    m_context.fields.watch(key::ClockVisible, this, [this] { clockVisibilityChanged(); });
}

ControlPanel::~ControlPanel() = default;

void ControlPanel::setWindows(PanelWindows *windows)
{
    // Null goes back to the object that does nothing. The panel does not own what it is given.
    m_windows = windows ? windows : &noWindows;
}

void ControlPanel::mirror(TextKey from, TextKey to)
{
    // The copy goes one way: the present value now, then the new one at each change. Text put into
    // the panel's field does not travel back.
    m_panelFields.setText(to, m_context.fields.text(from));
    m_context.fields.watch(from, this, [this, from, to] { m_panelFields.setText(to, m_context.fields.text(from)); });
}

QString ControlPanel::phrasesPath() const
{
    return m_context.programFolder + paneltext::PhrasesFile;
}

QString ControlPanel::languagePath() const
{
    return m_context.programFolder + paneltext::LanguageFile;
}

// ---- Start and end of the program

void ControlPanel::startUp()
{
    applyLanguageFile();
    // The phrase goes only into the list in memory; the file appears with the next saveFiles().
    if (!QFileInfo::exists(phrasesPath()))
        m_phrases.append(paneltext::NewVersionPhrase);
}

void ControlPanel::applyLanguageFile()
{
    // The translation needs both the switch and the file; without either the panel keeps its
    // texts.
    if (!m_context.fields.isOn(key::LoadTranslation) || !QFileInfo::exists(languagePath()))
        return;
    try {
        LanguageFile(m_panelFields).apply(textfile::readLines(languagePath(), textfile::settingsFileMaxBytes));
    } catch (const Error &e) {
        qCWarning(panelLog).noquote() << "panel translation not applied:" << e.text();
    }
}

bool ControlPanel::saveFiles()
{
    try {
        // Both writes share one try, so if the phrases cannot be saved the language file is not
        // written either.
        m_phrases.save(phrasesPath());
        textfile::writeLines(languagePath(), LanguageFile(m_panelFields).lines());
        return true;
    } catch (const Error &e) {
        qCWarning(panelLog).noquote() << e.text();
        m_context.notifier.message(paneltext::CannotWriteFiles);
        return false;
    }
}

// ---- Phrases

void ControlPanel::sendToString()
{
    const std::optional<QString> phrase = m_phrases.selectedPhrase();
    if (!phrase) {
        m_context.notifier.message(paneltext::SelectPhraseFirst);
        return;
    }
    sendPhrase(*phrase);
}

void ControlPanel::sendPhrase(const QString &phrase)
{
    m_links.ticker.pushManualPhrase(phrase);
}

void ControlPanel::addPhrase()
{
    m_phrases.append(m_panelFields.text(key::panel::PhraseEntry));
}

void ControlPanel::deleteSelected()
{
    if (!m_phrases.removeSelected())
        m_context.notifier.message(paneltext::SelectRowToDelete);
}

// ---- Clock

void ControlPanel::clockTextFromList()
{
    const std::optional<QString> phrase = m_phrases.selectedPhrase();
    if (!phrase) {
        m_context.notifier.message(paneltext::SelectPhraseFirst);
        return;
    }
    // key::ClockText is not written here, so clockTextFromSettings() can bring the configured text
    // back.
    m_links.clock.setClockText(*phrase);
    m_panelFields.setCaption(key::panel::ClockSourceLabel, *phrase);
    // At 09:05 the phrase "News" gives the caption "09:05 News".
    m_context.fields.setCaption(key::ClockLabel,
                                m_context.clock.now().toString(QStringLiteral("hh:mm")) + u' ' + *phrase);
    m_links.clock.redrawNow();
}

void ControlPanel::clockTextFromSettings()
{
    m_links.clock.setClockText(m_context.fields.text(key::ClockText));
    // Clears the phrase that clockTextFromList() left in the label.
    m_panelFields.setCaption(key::panel::ClockSourceLabel, QString());
    m_links.clock.redrawNow();
}

void ControlPanel::setClockVisible(bool visible)
{
    // Only the field is set; the watch made in the constructor then calls
    // clockVisibilityChanged().
    m_context.fields.setOn(key::ClockVisible, visible);
}

// key::panel::ClockVisibleBox shows key::ClockVisible itself, so a click on either lands here.
void ControlPanel::clockVisibilityChanged()
{
    // Switching off hides the window at once, but switching on shows it only while the string
    // runs; otherwise restartString() shows it later.
    if (!m_context.fields.isOn(key::ClockVisible))
        m_windows->hideClockWindow();
    else if (m_links.ticker.isRunning())
        m_windows->showClockWindow();
}

// ---- Running string

void ControlPanel::stopString()
{
    m_links.ticker.stopTicker();
}

void ControlPanel::continueString()
{
    m_links.ticker.continueTicker();
}

void ControlPanel::restartString()
{
    try {
        m_links.ticker.restartTicker([this] {
            if (m_context.fields.isOn(key::DispatcherOn))
                m_links.dispatcher.dispstart();
            if (m_context.fields.isOn(key::ClockVisible))
                m_windows->showClockWindow();
        });
    } catch (const std::exception &e) {
        // A failed restart goes to the log only, without a message to the operator.
        qCWarning(panelLog) << "restart from the block start failed:" << e.what();
    }
}

void ControlPanel::stringOnTop(OnTopOrigin origin)
{
    const bool clockVisible = m_context.fields.isOn(key::ClockVisible);
    if (origin == OnTopOrigin::TrayMenu && clockVisible)
        m_windows->showClockWindow();
    if (clockVisible)
        m_windows->raiseClockWindow();
    // Raised after the clock, so that the string ends up above it where the two overlap.
    m_windows->raiseStringWindow();
}

// ---- Dispatcher

void ControlPanel::openDispatcherSettings()
{
    int top = 0;
    int left = 0;
    try {
        // Both numbers are read before anything opens: if either is invalid, the operator gets the
        // error and the page stays closed.
        top = m_context.fields.integer(key::WindowTop);
        left = m_context.fields.integer(key::WindowLeft);
    } catch (const Error &e) {
        m_context.notifier.error(e.text());
        return;
    }
    m_windows->openDispatcherPage(top, left);
}

void ControlPanel::startDispatcher()
{
    m_links.dispatcher.start();
}

void ControlPanel::stopDispatcher()
{
    m_links.dispatcher.stop();
}

void ControlPanel::dispatcherLabelClicked()
{
    m_context.notifier.message(paneltext::DispatcherIsOn);
}

// ---- Exit

void ControlPanel::exit()
{
    // The answer may come after the panel is gone; the QPointer is null by then and the answer is
    // dropped.
    QPointer<ControlPanel> self(this);
    m_context.notifier.ask(paneltext::ExitTitle, paneltext::ExitQuestion, Buttons::OkCancel, [self](Answer answer) {
        if (!self || answer != Answer::Yes)
            return;
        // exitProgram may be unset; the string is marked as not running all the same.
        if (self->m_links.exitProgram)
            self->m_links.exitProgram();
        self->m_links.ticker.setRunning(false);
    });
}

void ControlPanel::startOutput(QChar letter)
{
    // The lambda holds letter by reference, so guarded() has to run it before returning.
    guarded(m_context.notifier, [&] { m_links.outputs.startByHand(letter); });
}

void ControlPanel::stopOutput(QChar letter)
{
    guarded(m_context.notifier, [&] { m_links.outputs.stop(letter, Hold::Unload); });
}

} // namespace kadrel
