#include "media_outputs.h"

#include "app/keys.h"
#include "app/main_window.h"
#include "clip_output.h"
#include "clip_window.h"
#include "common/context.h"
#include "common/fields.h"
#include "common/guarded.h"
#include "output_table.h"
#include "player_choice.h"

namespace kadrel {

MediaOutputs::MediaOutputs(Context &context, MainWindow &mainWindow, OutputTable &outputs)
    : m_context(context), m_mainWindow(mainWindow), m_outputs(outputs),
      m_choice(std::make_unique<PlayerChoice>(context.fields)),
      m_clipWindow(std::make_unique<ClipWindow>(context)),
      m_clip(std::make_unique<ClipOutput>(context.fields, *m_clipWindow, *m_choice))
{
    m_outputs.registerOutput(u'k', m_clip.get());
    bindTrialGroup();
}

MediaOutputs::~MediaOutputs()
{
    m_outputs.registerOutput(u'k', nullptr);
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
    ClipWindow &clip = *m_clipWindow;
    bind(key::TrialLoadButton, [this, &clip] { clip.trialLoad(m_context.fields.text(key::TrialFile)); });
    bind(key::TrialPauseButton, [&clip] { clip.trialPause(); });
    bind(key::TrialPlayButton, [&clip] { clip.trialPlay(); });
    bind(key::TrialRestartButton, [&clip] { clip.trialRestart(); });
    bind(key::TrialCloseButton, [this] { m_clip->stop(Hold::Unload); });
}

} // namespace kadrel
