#pragma once

// The dial-up connection the FTP transfers dial before and hang up after a
// transfer when there is no permanent link. One per program, shared by the
// download, the upload and the screen status. Every call returns at once:
// what the system answers arrives later through the callbacks, on the UI
// thread, so no caller ever waits for the system's dial-up service.
//
// The transfers hold the link rather than dial and hang it up themselves: a
// transfer that needs the entry already dialled for another one joins it, and
// the link goes down when the last transfer holding it lets go. So no
// transfer ending hangs up a link that another one, running or queued, is
// about to use. Dialling another entry replaces the link, as every dial does
// (a download's link goes when an upload dials another entry).

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace kadrel {

class DialLink {
public:
    using Done = std::function<void(bool)>;
    using EntriesDone = std::function<void(const QStringList &)>;
    // A transfer's hold of the link; noHold holds none.
    using Hold = quint64;
    static constexpr Hold noHold = 0;

    DialLink();
    virtual ~DialLink() = default;
    DialLink(const DialLink &) = delete;
    DialLink &operator=(const DialLink &) = delete;

    // The names of the dial-up entries of the phonebook; empty when it cannot be read.
    virtual void listEntries(EntriesDone done)
    {
        if (done)
            done({});
    }
    // Whether the connection dialled last is up, as last heard; never waits.
    virtual bool isConnected() = 0;

    // By hand (the dial and hang-up buttons): dials entry at once, the
    // previous connection hung up first, done(true) once dialling started
    // (an entry that is not found, or a dial refused: done(false)); hangs up
    // at once, done(true) when that succeeded. Holds of the link before count no more.
    void dial(const QString &entry, Done done);
    void hangUp(Done done);

    // A transfer's hold of entry's link: joins the link of entry while
    // transfers hold it, else dials it.
    Hold hold(const QString &entry);
    // started(true) once the dialling of the held link started; at once when
    // it has answered already, started(false) for a link replaced since.
    void whenStarted(Hold hold, Done started);
    // A transfer's hold of whatever link there is, dialling nothing (a transfer without an entry).
    Hold holdCurrent();
    // The end of a hold. The last hold of a link hangs it up; hungUp(true)
    // when that succeeded. A hold of a link replaced since is over: nothing happens.
    void release(Hold hold, Done hungUp);
    // The connection-time timers: hangs up a link no transfer holds.
    void hangUpIdle();

    // Progress texts of the dialled connection, on the UI thread.
    std::function<void(const QString &)> onStatus;
    // A dial refused at once, with the system's text.
    std::function<void(const QString &)> onDialRefused;

protected:
    // The system's own dial (the previous connection hung up first) and hang-up.
    virtual void startDial(const QString &entry, Done done) = 0;
    virtual void startHangUp(Done done) = 0;

private:
    // One dialled link and the transfers holding it.
    struct Link {
        Hold id = noHold;
        QString entry;
        int holds = 0;
        std::optional<bool> started;      // as the dial answered; none while it has not
        std::vector<Done> waitingStarted; // holds that joined before the answer
    };
    void dialAnew(const QString &entry, int holds);

    void replaceLink(const QString &entry, int holds);

    Hold m_lastId = noHold;
    std::shared_ptr<Link> m_link;
};

// Where no dial-up service is available: nothing is dialled, nothing hung up.
class NoDialLink : public DialLink {
public:
    bool isConnected() override { return false; }

protected:
    void startDial(const QString &, Done done) override
    {
        if (done)
            done(false);
    }
    void startHangUp(Done done) override
    {
        if (done)
            done(false);
    }
};

} // namespace kadrel
