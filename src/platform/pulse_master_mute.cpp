/*
 * Switches the mute state of the default sink in one blocking call with its own event loop. The
 * steps run in order: connect, ask the server for its default sink's name, then mute that sink by
 * name. Each step sends a request whose callback fills a Request, while runUntil turns the loop
 * until the callback has run; a step that does not succeed is logged, disconnected and thrown.
 */
#include "pulse_master_mute.h"

#include "common/error.h"

#include <QElapsedTimer>
#include <QLoggingCategory>

#include <pulse/pulseaudio.h>

#include <functional>
#include <memory>

namespace kadrel {

Q_LOGGING_CATEGORY(muteLog, "kadrel.mute")

namespace {

// The code reported when the server did not answer in time.
constexpr int timedOutCode = PA_ERR_TIMEOUT;

struct Request {
    bool done = false;
    bool ok = false;
    QByteArray defaultSink;
};

// The handle is null when a request could not be started. Dropping our reference does not cancel
// the operation, so its callback still arrives.
void release(pa_operation *operation)
{
    if (operation)
        pa_operation_unref(operation);
}

Error muteFailure(int code)
{
    return Error(QStringLiteral("SetMasterMuteValue failure, multimedia system error #%1").arg(code));
}

} // namespace

PulseMasterMute::PulseMasterMute(QString server) : m_server(std::move(server)) {}

void PulseMasterMute::setMasterMuteValue(bool muted)
{
    std::unique_ptr<pa_mainloop, decltype(&pa_mainloop_free)> loop(pa_mainloop_new(), pa_mainloop_free);
    if (!loop)
        throw muteFailure(PA_ERR_INTERNAL);
    // Declared after the loop so that it is destroyed first: the context uses the loop's API.
    std::unique_ptr<pa_context, decltype(&pa_context_unref)> context(
        pa_context_new(pa_mainloop_get_api(loop.get()), "Kadrel"), pa_context_unref);
    if (!context)
        throw muteFailure(PA_ERR_INTERNAL);

    // One clock covers all the waits, so answerLimitMs bounds the whole call and not each step.
    QElapsedTimer elapsed;
    elapsed.start();
    // Runs the loop until done() holds; false when the server failed or took too long.
    const auto runUntil = [&](const std::function<bool()> &done) {
        while (!done()) {
            const pa_context_state_t state = pa_context_get_state(context.get());
            if (!PA_CONTEXT_IS_GOOD(state) || elapsed.elapsed() > answerLimitMs)
                return false;
            // The timeout is in microseconds: the poll wakes after 50 ms at the latest, so the
            // time limit is checked even when the server stays silent.
            pa_mainloop_prepare(loop.get(), 50 * 1000);
            pa_mainloop_poll(loop.get());
            pa_mainloop_dispatch(loop.get());
        }
        return true;
    };
    const auto fail = [&](const char *step) {
        // Read before disconnecting. PA_OK means the library recorded no error, as when time ran
        // out, and the timeout code is reported instead.
        int code = pa_context_errno(context.get());
        if (code == PA_OK)
            code = timedOutCode;
        qCWarning(muteLog).noquote() << step << "failed:" << pa_strerror(code);
        pa_context_disconnect(context.get());
        return muteFailure(code);
    };

    const QByteArray server = m_server.toUtf8();
    // A null server lets libpulse pick the user's default; NOAUTOSPAWN keeps it from starting a
    // server when none runs.
    if (pa_context_connect(context.get(), server.isEmpty() ? nullptr : server.constData(), PA_CONTEXT_NOAUTOSPAWN,
                           nullptr)
        < 0)
        throw fail("connect");
    if (!runUntil([&] { return pa_context_get_state(context.get()) == PA_CONTEXT_READY; }))
        throw fail("connect");

    Request info;
    release(pa_context_get_server_info(
        context.get(),
        [](pa_context *, const pa_server_info *server, void *data) {
            auto *request = static_cast<Request *>(data);
            if (server && server->default_sink_name)
                request->defaultSink = server->default_sink_name;
            request->ok = server != nullptr;
            request->done = true;
        },
        &info));
    if (!runUntil([&] { return info.done; }) || info.defaultSink.isEmpty())
        throw fail("default sink");

    Request mute;
    release(pa_context_set_sink_mute_by_name(
        context.get(), info.defaultSink.constData(), muted ? 1 : 0,
        [](pa_context *, int success, void *data) {
            auto *request = static_cast<Request *>(data);
            request->ok = success != 0;
            request->done = true;
        },
        &mute));
    if (!runUntil([&] { return mute.done; }) || !mute.ok)
        throw fail("mute");
    pa_context_disconnect(context.get());
}

} // namespace kadrel
