#include "background_mute.h"

#include "common/guarded.h"
#include "common/notifier.h"

namespace kadrel {

BackgroundMute::BackgroundMute(MasterMute &mute, Notifier &notifier) : m_mute(mute), m_notifier(notifier) {}

void BackgroundMute::setMasterMuteValue(bool muted, std::function<void()> then)
{
    m_worker.run<bool>(
        [this, muted](const std::atomic_bool &) {
            m_mute.setMasterMuteValue(muted);
            return true;
        },
        [this, then = std::move(then)](const WorkResult<bool> &result) {
            if (!result.ok()) {
                m_notifier.error(result.error);
                return;
            }
            // What follows the switch runs from the event loop: its errors end here, as a handler's would.
            if (then)
                guarded(m_notifier, then);
        });
}

} // namespace kadrel
