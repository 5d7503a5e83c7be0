/*
 * Builds the clip, external-player and capture outputs, registers them under their type letters
 * and connects the main window's controls to them. Choices made in pickers and file dialogs are
 * written into the shared Fields rather than handed to the players directly. Button operations run
 * through guarded, so an error thrown in one reaches the notifier. The trial buttons look up the
 * current player choice at each press. closeWindows ends the players before their windows, and the
 * destructor takes the outputs out of the table before they are destroyed.
 */
#include "media_outputs.h"

#include "app/file_dialog.h"
#include "settings/keys.h"
#include "app/main_window.h"
#include "capture_window.h"
#include "clip_output.h"
#include "clip_window.h"
#include "common/context.h"
#include "settings/fields.h"
#include "common/guarded.h"
#include "external_player.h"
#include "output_table.h"
#include "platform/top_level_windows.h"
#include "platform/video_devices.h"
#include "player_choice.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFocusEvent>
#include <QSignalBlocker>

namespace kadrel {

// The outputs keep to the member order of the class: the choice, the clip window and the external
// player are made before m_clip, and the capture window before m_capture, because the later ones
// are built from references to the earlier ones. Destruction runs in reverse, so an output goes
// before what it was built on.
MediaOutputs::MediaOutputs(Context &context, MainWindow &mainWindow, OutputTable &outputs, MuteSwitch &mute)
    : m_context(context), m_mainWindow(mainWindow), m_outputs(outputs),
      m_choice(std::make_unique<PlayerChoice>(context.fields)), m_clipWindow(std::make_unique<ClipWindow>(context)),
      m_external(std::make_unique<ExternalPlayer>(context, ExternalPlayer::defaultSocketPath())),
      m_clip(std::make_unique<ClipOutput>(context.fields, *m_clipWindow, *m_external, *m_choice)),
      m_externalOutput(std::make_unique<ExternalPlayerOutput>(context, *m_external, *m_choice)),
      m_captureWindow(std::make_unique<CaptureWindow>(context)),
      m_capture(std::make_unique<CaptureOutput>(context.fields, *m_captureWindow, mute))
{
    m_outputs.registerOutput(u't', m_capture.get());
    bindCapturePage();
    bindFilePickers();
    m_outputs.registerOutput(u'k', m_clip.get());
    m_outputs.registerOutput(u'b', m_externalOutput.get());
    bindTrialGroup();
    bindWindowList();
}

MediaOutputs::~MediaOutputs()
{
    // The table was given plain pointers owned by this object. They are withdrawn here because the
    // unique_ptr members are destroyed right after this body.
    m_outputs.registerOutput(u'k', nullptr);
    m_outputs.registerOutput(u'b', nullptr);
    m_outputs.registerOutput(u't', nullptr);
}

void MediaOutputs::closeWindows()
{
    // The players end before their windows go: mpv reads the X errors of pictures sent to a window that
    // went only as it closes its display, and then with Xlib's handler that ends the whole program.
    m_clipWindow->player().end();
    m_captureWindow->player().end();
    m_clipWindow->close();
    m_captureWindow->close();
}

void MediaOutputs::bind(ComponentKey button, std::function<void()> operation)
{
    // The operation is moved into the closure, which lives on with the button; the reference taken
    // by bind's caller is not needed afterwards.
    m_mainWindow.bindButton(button,
                            [this, operation = std::move(operation)] { guarded(m_context.notifier, operation); });
}

void MediaOutputs::pickFile(const char *dialogName, TextKey field)
{
    QFileDialog *dialog = createFileDialog(&m_mainWindow, m_context.fields, QString::fromLatin1(dialogName),
                                           m_context.programFolder, DialogPurpose::Open);
    // The path arrives after this method has returned, so the field is captured by value. A
    // cancelled dialog emits no fileSelected and leaves the field as it was.
    connect(dialog, &QFileDialog::fileSelected, this,
            [this, field](const QString &path) { m_context.fields.setText(field, path); });
    dialog->open();
}

void MediaOutputs::bindFilePickers()
{
    for (TextKey slot : key::MediaFileSlots)
        m_mainWindow.bindClick(slot, [this, slot] { pickFile(key::MediaSlotDialog, slot); });
    // A long path is read in full from the slot's hint.
    connect(&m_context.fields, &Fields::changed, this, [this](const QString &changed) {
        // The signal comes for other fields too, so the name is compared with each slot and only a
        // slot's own change updates its hint.
        for (TextKey slot : key::MediaFileSlots)
            if (changed == QLatin1String(slot))
                m_context.fields.setHint(changed, m_context.fields.text(slot));
    });
    bind(key::TrialChooseButton, [this] { pickFile(key::TrialFileDialog, key::TrialFile); });
    m_mainWindow.bindClick(key::PlayerProgram, [this] { pickFile(key::PlayerProgramDialog, key::PlayerProgram); });
}

void MediaOutputs::bindCapturePage()
{
    bind(key::CaptureStartButton, [this] { m_capture->startButton(); });
    bind(key::CaptureStopButton, [this] { m_capture->stopButton(); });
    bind(key::SoundOnButton, [this] { m_capture->soundOn(); });
    bind(key::SoundOffButton, [this] { m_capture->soundOff(); });
    // Null when the page has no such combo box; the list button is bound all the same and then
    // does nothing.
    auto *picker = qobject_cast<QComboBox *>(m_mainWindow.component(key::CaptureDevicePicker));
    bind(key::CaptureListButton, [this, picker] {
        if (!picker)
            return;
        picker->clear();
        for (const VideoDevice &device : listVideoDevices()) {
            picker->addItem(device.name);
            // Each device becomes current as it is added, so the last one found ends up shown.
            // This does not emit textActivated, so the field changes only once the operator picks
            // a name or leaves the picker.
            picker->setCurrentText(device.name);
        }
    });
    if (!picker)
        return;
    // A name may be typed; it is taken on Enter, on a choice from the list and when the picker is left.
    picker->setEditable(true);
    connect(picker, &QComboBox::textActivated, this,
            [this](const QString &name) { m_context.fields.setText(key::CaptureDeviceName, name); });
    picker->installEventFilter(this);
    // Set only here, so eventFilter has a picker to compare with once the filter is installed.
    m_devicePicker = picker;
}

bool MediaOutputs::eventFilter(QObject *watched, QEvent *event)
{
    // Dropping the list down moves the focus to the list, not away from the picker.
    if (watched == m_devicePicker && event->type() == QEvent::FocusOut
        && static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason)
        m_context.fields.setText(key::CaptureDeviceName, m_devicePicker->currentText());
    // The event is passed on, so the picker still does its own focus handling after the text is
    // stored.
    return QObject::eventFilter(watched, event);
}

void MediaOutputs::bindWindowList()
{
    auto *list = qobject_cast<QComboBox *>(m_mainWindow.component(key::WindowListChoice));
    if (!list)
        return;
    // Filled anew at each drop-down, for the operator to see under which title the player runs.
    m_mainWindow.bindDropDown(key::WindowListChoice, [this, list] {
        const QStringList titles = topLevelWindowTitles(windowTitleLength);
        {
            // Clearing and refilling would otherwise emit a change for each intermediate
            // selection. The block ends with this scope, and the field is then set once from the
            // final text, which is empty when no window was found.
            const QSignalBlocker quiet(list);
            list->clear();
            list->addItems(titles);
            list->setCurrentIndex(titles.isEmpty() ? -1 : 0);
        }
        m_context.fields.setChoice(key::WindowListChoice, list->currentText());
    });
}

void MediaOutputs::bindTrialGroup()
{
    // Each trial button acts on the player of the current choice.
    const auto either = [this](std::function<void(ClipWindow &)> builtIn,
                               std::function<void(ExternalPlayer &)> external) {
        // The choice is read when the button is pressed, not when it is bound, so switching
        // players needs no rebinding.
        return [this, builtIn = std::move(builtIn), external = std::move(external)] {
            if (m_choice->player() == Player::External)
                external(*m_external);
            else
                builtIn(*m_clipWindow);
        };
    };
    // Load and Close go through the clip output, which holds both players and the choice, so they
    // need no either().
    bind(key::TrialLoadButton, [this] { m_clip->start(OutputStart{}); });
    bind(key::TrialPauseButton, either(&ClipWindow::trialPause, &ExternalPlayer::pause));
    bind(key::TrialPlayButton, either(&ClipWindow::trialPlay, &ExternalPlayer::play));
    bind(key::TrialRestartButton, either(&ClipWindow::trialRestart, &ExternalPlayer::handOverTrialFile));
    bind(key::TrialCloseButton, [this] { m_clip->stop(Hold::Unload); });
}

} // namespace kadrel
