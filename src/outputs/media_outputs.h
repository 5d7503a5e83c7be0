#pragma once

// The media outputs of the program: the clip window with its trial-run
// group on the page "Видео клипы", registered in the output registry for
// their type letters. Created once by the shell, which hands it the sound's
// MuteSwitch for the broadcast; lives until the end.

#include "capture_output.h"
#include "settings/typed_key.h"

#include <QObject>

#include <functional>
#include <memory>

class QComboBox;

namespace kadrel {

class CaptureWindow;
class ClipOutput;
class ClipWindow;
class ExternalPlayer;
class ExternalPlayerOutput;
class MainWindow;
class MuteSwitch;
class OutputTable;
class PlayerChoice;
struct Context;

class MediaOutputs : public QObject {
    Q_OBJECT
public:
    MediaOutputs(Context &context, MainWindow &mainWindow, OutputTable &outputs, MuteSwitch &mute);
    ~MediaOutputs() override;

    ClipWindow &clipWindow() { return *m_clipWindow; }
    ClipOutput &clip() { return *m_clip; }
    PlayerChoice &playerChoice() { return *m_choice; }
    ExternalPlayer &externalPlayer() { return *m_external; }
    CaptureWindow &captureWindow() { return *m_captureWindow; }
    // Every way out: the players release what they hold.
    void closeWindows();

    // Window titles are read this far, as the list of windows shows them.
    static constexpr int windowTitleLength = 127;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A main-window button whose errors go to the general error handler.
    void bind(ComponentKey button, std::function<void()> operation);
    void bindTrialGroup();
    void bindCapturePage();
    void bindWindowList();
    void bindFilePickers();
    // Opens the dialog; the chosen path replaces the field's text.
    void pickFile(const char *dialogName, TextKey field);

    Context &m_context;
    MainWindow &m_mainWindow;
    OutputTable &m_outputs;
    std::unique_ptr<PlayerChoice> m_choice;
    std::unique_ptr<ClipWindow> m_clipWindow;
    std::unique_ptr<ExternalPlayer> m_external;
    std::unique_ptr<ClipOutput> m_clip;
    std::unique_ptr<ExternalPlayerOutput> m_externalOutput;
    std::unique_ptr<CaptureWindow> m_captureWindow;
    std::unique_ptr<CaptureOutput> m_capture;
    QComboBox *m_devicePicker = nullptr;
};

} // namespace kadrel
