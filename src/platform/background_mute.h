#pragma once

// The MuteSwitch of the program: each switch runs on a worker thread of its
// own (the sound server may take seconds to answer, or not answer at all),
// one at a time in the order asked; its outcome is applied on the UI thread.

#include "common/worker.h"
#include "master_mute.h"

namespace kadrel {

class Notifier;

class BackgroundMute : public MuteSwitch {
public:
    // mute is called on the worker thread; it must not touch the UI.
    BackgroundMute(MasterMute &mute, Notifier &notifier);

    void setMasterMuteValue(bool muted, std::function<void()> then = {}) override;

private:
    MasterMute &m_mute;
    Notifier &m_notifier;
    Worker m_worker;
};

} // namespace kadrel
