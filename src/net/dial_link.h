#pragma once

// The dial-up connection the FTP transfers dial before and hang up after a
// transfer when there is no permanent link. One per program, shared by both
// directions.

#include <QString>
#include <QStringList>

#include <functional>

namespace kadrel {

class DialLink {
public:
    virtual ~DialLink() = default;
    // The names of the dial-up entries of the phonebook; empty when it cannot be read.
    virtual QStringList entries() { return {}; }
    // Starts dialling the named entry (the previous connection is hung up
    // first); true when dialling started. An entry that is not found: nothing happens.
    virtual bool dial(const QString &entry) = 0;
    // Whether the connection dialled last is up.
    virtual bool isConnected() = 0;
    // Hangs up the current connection; true when that succeeded.
    virtual bool hangUp() = 0;

    // Progress texts of the dialled connection, on the UI thread.
    std::function<void(const QString &)> onStatus;
    // A dial refused at once, with the system's text.
    std::function<void(const QString &)> onDialRefused;
};

// Where no dial-up service is available: nothing is dialled, nothing hung up.
class NoDialLink : public DialLink {
public:
    bool dial(const QString &) override { return false; }
    bool isConnected() override { return false; }
    bool hangUp() override { return false; }
};

} // namespace kadrel
