/*
 * Plays one clip at a time in its own window through an MpvPlayer. Plan starts and trial loads
 * share that player and differ in how they fail: a plan clip's error is only logged, a trial's is
 * also shown to the operator. m_trialPending carries that difference into the player's signals,
 * which can report a failure after the load call has returned.
 */
#include "clip_window.h"

#include "settings/keys.h"
#include "common/context.h"
#include "common/error.h"
#include "settings/fields.h"
#include "video_area.h"
#include "common/notifier.h"
#include "output_texts.h"

#include <QCloseEvent>
#include <QLoggingCategory>

namespace kadrel {

Q_LOGGING_CATEGORY(clipLog, "kadrel.clip")

ClipWindow::ClipWindow(Context &context, QWidget *parent)
    : OutputWindow(context.fields, setupOf(u'k', context.stacking), parent), m_context(context)
{
    setObjectName(QStringLiteral("TFormAVI"));
    resize(688, 453);

    m_video = addVideoArea(*this, QStringLiteral("DSVideoWindowEx21"));

    m_player = new MpvPlayer(m_video->winId(), this);
    m_player->setObjectName(QStringLiteral("FilterGraph1"));
    connect(m_player, &MpvPlayer::renderFailed, this, [this] {
        // Clearing the mark first gives one message per trial; a failure with no trial pending
        // shows nothing.
        if (m_trialPending) {
            m_trialPending = false;
            m_context.notifier.message(text::ClipFormatIncomplete);
        }
    });
    connect(m_player, &MpvPlayer::firstFrame, this, [this] {
        // A drawn frame settles the trial, so a later failure no longer brings up the message.
        m_trialPending = false;
        emit firstFrame();
    });
    // The first clip starts without making an instance (unless its mode changes before).
    applyMode();
    m_player->prepare();
}

ClipWindow::~ClipWindow()
{
    // The player ends its instance before the video area it draws into goes.
    delete m_player;
}

void ClipWindow::applyMode()
{
    // A text that names no mode leaves the player in the mode it had.
    if (const auto mode = graphModeFromText(m_context.fields.choice(key::GraphModeChoice)))
        m_player->setMode(*mode);
}

void ClipWindow::placeRectangle()
{
    placeFromSettings();
}

void ClipWindow::showPlaced()
{
    showAndRaise();
    placeRectangle();
    update();
}

void ClipWindow::startClip(const QString &path)
{
    applyMode();
    // Drops a trial still waiting, so this clip's failure isn't reported as the trial's.
    m_trialPending = false;
    m_player->setActive(true);
    m_player->clearGraph();
    try {
        m_player->renderFile(path);
        m_player->play();
    } catch (const Error &e) {
        qCWarning(clipLog).noquote() << "clip not played:" << e.text();
        m_player->setActive(true);
    }
    showPlaced();
}

void ClipWindow::resumeClip()
{
    applyMode();
    m_player->setActive(true);
    m_player->play();
    showPlaced();
}

void ClipWindow::holdClip()
{
    m_player->pause();
    hide();
}

void ClipWindow::unloadClip()
{
    m_player->clearGraph();
    hide();
}

void ClipWindow::trialLoad(const QString &path)
{
    // The same counter the external player's hand-over adds to; its own trial load zeroes it too.
    m_context.fields.setNumber(key::PlayerWaitMs, 0);
    placeRectangle();
    m_player->setActive(true);
    m_player->clearGraph();
    applyMode();
    try {
        m_player->setActive(true);
        // Marked before the load, so a failure signalled during renderFile is still taken as the
        // trial's.
        m_trialPending = true;
        m_player->renderFile(path);
        // Reached only when renderFile didn't throw; after a throw the window stays shown or
        // hidden as it was.
        showAndRaise();
        m_player->play();
    } catch (const Error &e) {
        m_trialPending = false;
        qCWarning(clipLog).noquote() << "trial clip not played:" << e.text();
        m_context.notifier.message(text::ClipFormatIncomplete);
    }
}

void ClipWindow::trialRestart()
{
    m_player->play();
    showAndRaise();
}

void ClipWindow::closeEvent(QCloseEvent *event)
{
    m_player->setActive(false);
    OutputWindow::closeEvent(event);
}

} // namespace kadrel
