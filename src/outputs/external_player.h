#pragma once

// The external player: the mpv program, started with an argument list from
// key::PlayerProgram (mpv on PATH when empty) and driven over its JSON IPC
// socket. Play = unpause, Pause = pause, the stop sequence = stop, Open file
// = loadfile. "The player's window exists" = its socket answers. The file
// hand-over polls every 100 ms (key::PlayerHandOverTimer), counting in
// key::PlayerWaitMs, and gives up after 30 s with a message instead of
// polling for ever.

#include "common/worker.h"
#include "held_output.h"

#include <QObject>

#include <memory>

namespace kadrel {

class MpvIpcClient;
class PlayerChoice;
class Timer;
struct Context;

class ExternalPlayer : public QObject {
    Q_OBJECT
public:
    static constexpr int handOverStepMs = 100;
    static constexpr int handOverLimitMs = 30000;

    ExternalPlayer(Context &context, QString socketPath, QObject *parent = nullptr);
    ~ExternalPlayer() override;

    // The per-user socket the program's player listens on.
    // The player socket of the copy named instance (empty: of this copy).
    static QString defaultSocketPath(const QString &instance = {});

    MpvIpcClient &client() { return *m_client; }
    bool isHandOverPending() const;

    // External start: the slot's file into key::TrialFile, the player launched, the hand-over armed.
    void externalStart(const QString &path);
    // The trial "Загрузить видеоклип": key::PlayerWaitMs := 0, launch, hand-over armed, Play.
    void trialLoad();
    void play();
    void pause();
    void stopSequence();
    // Hands key::TrialFile over now ("С начала").
    void handOverTrialFile();
    // Starts the player unless its socket answers, without waiting for the program to start; false
    // (with the message) when there is no such program. A start that fails later gives the message then.
    bool launch();

private:
    bool startProgram();
    void launchFailed(const QString &program, const QString &why = {});
    void armHandOver();
    void handOverTick();

    Context &m_context;
    std::unique_ptr<MpvIpcClient> m_client;
    std::unique_ptr<Timer> m_handOver; // key::PlayerHandOverTimer
    bool m_launchIfUnreachable = false;
    Worker m_launcher; // starts the program off the UI thread; last, so no result outlives the rest
};

// The external player kind "b" in the output registry; the panel's start and
// stop by hand act on the current player through ClipOutput.
class ExternalPlayerOutput : public HeldOutput {
public:
    ExternalPlayerOutput(Context &context, ExternalPlayer &player, PlayerChoice &choice);
    void prepare() override;

protected:
    void load(const OutputStart &request) override;
    void resume() override;
    void pause() override;
    void unload() override;

private:
    Context &m_context;
    ExternalPlayer &m_player;
    PlayerChoice &m_choice;
};

} // namespace kadrel
