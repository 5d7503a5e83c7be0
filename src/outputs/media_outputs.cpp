#include "media_outputs.h"

#include "app/keys.h"
#include "app/main_window.h"
#include "clip_output.h"
#include "clip_window.h"
#include "common/context.h"
#include "common/fields.h"
#include "common/guarded.h"
#include "external_player.h"
#include "output_table.h"
#include "player_choice.h"

namespace kadrel {

MediaOutputs::MediaOutputs(Context &context, MainWindow &mainWindow, OutputTable &outputs)
    : m_context(context), m_mainWindow(mainWindow), m_outputs(outputs),
      m_choice(std::make_unique<PlayerChoice>(context.fields)),
      m_clipWindow(std::make_unique<ClipWindow>(context)),
      m_external(std::make_unique<ExternalPlayer>(context, ExternalPlayer::defaultSocketPath())),
      m_clip(std::make_unique<ClipOutput>(context.fields, *m_clipWindow, *m_external, *m_choice)),
      m_externalOutput(std::make_unique<ExternalPlayerOutput>(context, *m_external, *m_choice))
{
    m_outputs.registerOutput(u'k', m_clip.get());
    m_outputs.registerOutput(u'b', m_externalOutput.get());
    bindTrialGroup();
}

MediaOutputs::~MediaOutputs()
{
    m_outputs.registerOutput(u'k', nullptr);
    m_outputs.registerOutput(u'b', nullptr);
}

void MediaOutputs::closeWindows()
{
    m_clipWindow->close();
}

void MediaOutputs::bindTrialGroup()
{
    const auto bind = [this](const char *button, std::function<void()> operation) {
        m_mainWindow.bindButton(QString::fromLatin1(button), [this, operation = std::move(operation)] {
            guarded(m_context.notifier, operation);
        });
    };
    // Each trial button acts on the player of the current choice.
    const auto either = [this](std::function<void(ClipWindow &)> builtIn, std::function<void(ExternalPlayer &)> external) {
        return [this, builtIn = std::move(builtIn), external = std::move(external)] {
            if (m_choice->player() == Player::External)
                external(*m_external);
            else
                builtIn(*m_clipWindow);
        };
    };
    bind(key::TrialLoadButton, [this] { m_clip->start(OutputStart{}); });
    bind(key::TrialPauseButton, either(&ClipWindow::trialPause, &ExternalPlayer::pause));
    bind(key::TrialPlayButton, either(&ClipWindow::trialPlay, &ExternalPlayer::play));
    bind(key::TrialRestartButton, either(&ClipWindow::trialRestart, &ExternalPlayer::handOverTrialFile));
    bind(key::TrialCloseButton, [this] { m_clip->stop(Hold::Unload); });
}

} // namespace kadrel
