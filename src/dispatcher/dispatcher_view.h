#pragma once

namespace kadrel {

// The windows the dispatcher shows and hides.
class DispatcherView {
public:
    virtual ~DispatcherView() = default;
    virtual void showControlPanel() = 0; // restored to its normal size and visible
    virtual void hideMainWindow() = 0;
    virtual void setDispatcherLabelVisible(bool visible) = 0; // the panel's "Диспетчер запущен!"
};

} // namespace kadrel
