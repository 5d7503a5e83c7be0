#pragma once

// The media outputs of the program: the clip window with its trial-run
// group on the page "Видео клипы", registered in the output registry for
// their type letters. Created once by the shell; lives until the end.

#include <QObject>

#include <memory>

namespace kadrel {

class ClipOutput;
class ClipWindow;
class ExternalPlayer;
class ExternalPlayerOutput;
class MainWindow;
class OutputTable;
class PlayerChoice;
struct Context;

class MediaOutputs : public QObject {
    Q_OBJECT
public:
    MediaOutputs(Context &context, MainWindow &mainWindow, OutputTable &outputs);
    ~MediaOutputs() override;

    ClipWindow &clipWindow() { return *m_clipWindow; }
    ClipOutput &clip() { return *m_clip; }
    PlayerChoice &playerChoice() { return *m_choice; }
    ExternalPlayer &externalPlayer() { return *m_external; }
    // Every way out: the players release what they hold.
    void closeWindows();

private:
    void bindTrialGroup();

    Context &m_context;
    MainWindow &m_mainWindow;
    OutputTable &m_outputs;
    std::unique_ptr<PlayerChoice> m_choice;
    std::unique_ptr<ClipWindow> m_clipWindow;
    std::unique_ptr<ExternalPlayer> m_external;
    std::unique_ptr<ClipOutput> m_clip;
    std::unique_ptr<ExternalPlayerOutput> m_externalOutput;
};

} // namespace kadrel
