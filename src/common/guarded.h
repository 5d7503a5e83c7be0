#pragma once

// Runs an event handler's body; an error nobody caught on the way ends the
// handler and goes to the general error handler with its own text.

#include "common/error.h"
#include "common/notifier.h"

#include <exception>

namespace kadrel {

template <typename Body>
bool guarded(Notifier &notifier, Body &&body)
{
    try {
        body();
        return true;
    } catch (const Error &e) {
        notifier.error(e.text());
    } catch (const std::exception &e) {
        notifier.error(QString::fromLocal8Bit(e.what()));
    }
    return false;
}

} // namespace kadrel
