#pragma once

// The dial-up connection the FTP transfers dial before and hang up after a
// transfer when there is no permanent link. One per program, shared by both
// directions. Every call returns at once: what the system answers arrives
// later through the callbacks, on the UI thread, so no caller ever waits for
// the system's dial-up service.

#include <QString>
#include <QStringList>

#include <functional>

namespace kadrel {

class DialLink {
public:
    using Done = std::function<void(bool)>;
    using EntriesDone = std::function<void(const QStringList &)>;

    virtual ~DialLink() = default;
    // The names of the dial-up entries of the phonebook; empty when it cannot be read.
    virtual void listEntries(EntriesDone done)
    {
        if (done)
            done({});
    }
    // Starts dialling the named entry (the previous connection is hung up
    // first); done(true) once dialling started. An entry that is not found,
    // or a dial refused: done(false).
    virtual void dial(const QString &entry, Done done) = 0;
    // Whether the connection dialled last is up, as last heard; never waits.
    virtual bool isConnected() = 0;
    // Hangs up the current connection; done(true) when that succeeded.
    virtual void hangUp(Done done) = 0;

    // Progress texts of the dialled connection, on the UI thread.
    std::function<void(const QString &)> onStatus;
    // A dial refused at once, with the system's text.
    std::function<void(const QString &)> onDialRefused;
};

// Where no dial-up service is available: nothing is dialled, nothing hung up.
class NoDialLink : public DialLink {
public:
    void dial(const QString &, Done done) override
    {
        if (done)
            done(false);
    }
    bool isConnected() override { return false; }
    void hangUp(Done done) override
    {
        if (done)
            done(false);
    }
};

} // namespace kadrel
