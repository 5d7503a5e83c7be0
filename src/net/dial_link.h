#pragma once

// The dial-up connection the FTP transfers dial before and hang up after a
// transfer when there is no permanent link. One per program, shared by both
// directions.

#include <QString>

namespace kadrel {

class DialLink {
public:
    virtual ~DialLink() = default;
    // Starts dialling the named entry (the previous connection is hung up first).
    virtual void dial(const QString &entry) = 0;
    // Hangs up the current connection; true when there was one to hang up.
    virtual bool hangUp() = 0;
};

// Where no dial-up service is available: nothing is dialled, nothing hung up.
class NoDialLink : public DialLink {
public:
    void dial(const QString &) override {}
    bool hangUp() override { return false; }
};

} // namespace kadrel
