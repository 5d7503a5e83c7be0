// The holds of the one dial-up link the transfers share.

#include "net/dial_link.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <vector>

namespace kadrel {
namespace {

// Records what the system is asked; dials answer when the test says.
class FakeDialLink : public DialLink {
public:
    // A constant answer, so the calls expected below cannot come from a change in the reported
    // connection.
    bool isConnected() override { return false; }
    void answerDials(bool started)
    {
        // The list is emptied before the callbacks run, so a dial started from inside one joins a
        // new list and not the one being walked, and no dial is answered twice.
        for (const Done &done : std::exchange(pendingDials, {}))
            done(started);
    }
    QStringList calls;
    std::vector<Done> pendingDials;

protected:
    // The answer is kept back until answerDials(). The table test below never gives one, so its
    // holds are taken and released while the dial is still open.
    void startDial(const QString &entry, Done done) override
    {
        calls.append(QStringLiteral("dial ") + entry);
        pendingDials.push_back(std::move(done));
    }
    // Unlike a dial, a hang-up is answered at once. The callback may be empty, as the tests pass
    // {} for it.
    void startHangUp(Done done) override
    {
        calls.append(QStringLiteral("hang up"));
        if (done)
            done(true);
    }
};

TEST(DialLinkHolds, ALinkGoesDownWhenTheLastTransferHoldingItLetsGo)
{
    const QString modem = QStringLiteral("Модем");
    const QString dsl = QStringLiteral("DSL");
    // Two transfers take the link one after the other and end in the order they began.
    const auto twoTransfers = [](const QString &first, const QString &second) {
        // Captures by value, because the returned steps run after both parameters are gone.
        return [=](DialLink &link) {
            const DialLink::Hold began = link.hold(first);
            const DialLink::Hold next = link.hold(second);
            link.release(began, {});
            link.release(next, {});
        };
    };
    const struct {
        const char *name;
        std::function<void(DialLink &)> steps;
        QStringList calls;
    } cases[] = {
        {"two transfers of one entry dial once and hang up after the last",
         twoTransfers(modem, modem),
         {"dial Модем", "hang up"}},
        {"another entry replaces the link; the end of a hold of the old one hangs up nothing",
         twoTransfers(modem, dsl),
         {"dial Модем", "dial DSL", "hang up"}},
        {"the connection-time timers leave a held link up and hang up an idle one",
         [&](DialLink &link) {
             // The first hangUpIdle() finds a hold and adds no call. The release gives the first
             // "hang up", and the second hangUpIdle(), with nothing held any more, gives the
             // other.
             const DialLink::Hold upload = link.hold(modem);
             link.hangUpIdle();
             link.release(upload, {});
             link.hangUpIdle();
         },
         {"dial Модем", "hang up", "hang up"}},
        {"a hang-up by hand ends every hold",
         [&](DialLink &link) {
             // The one "hang up" comes from hangUp(); the release that follows finds its hold
             // already ended and adds nothing.
             const DialLink::Hold download = link.hold(modem);
             link.hangUp({});
             link.release(download, {});
         },
         {"dial Модем", "hang up"}},
        {"a transfer without an entry holds the link that is up, dialled by hand",
         [&](DialLink &link) {
             // The dial by hand takes no hold, so the two transfers are the only holders. Taking
             // the same entry does not dial again, and the second release is the one that hangs
             // up.
             link.dial(modem, {});
             const DialLink::Hold download = link.holdCurrent();
             const DialLink::Hold upload = link.hold(modem);
             link.release(download, {});
             link.release(upload, {});
         },
         {"dial Модем", "hang up"}},
        {"over the permanent link nothing is held",
         [&](DialLink &link) {
             // The hold is dropped unused, and releasing noHold must not count as its release: a
             // "hang up" in the list would show that it did.
             link.hold(modem);
             link.release(DialLink::noHold, {});
         },
         {"dial Модем"}},
    };
    for (const auto &c : cases) {
        FakeDialLink link;
        c.steps(link);
        EXPECT_EQ(link.calls, c.calls) << c.name;
    }
}

TEST(DialLinkHolds, ATransferJoiningALinkBeingDialledHearsWhenItStarted)
{
    FakeDialLink link;
    std::vector<bool> heard;
    const DialLink::Hold first = link.hold(QStringLiteral("Модем"));
    link.whenStarted(first, [&](bool started) { heard.push_back(started); });
    const DialLink::Hold joined = link.hold(QStringLiteral("Модем"));
    // Equal values show that a hold stands for the link and not for the transfer that took it.
    EXPECT_EQ(joined, first);
    link.whenStarted(joined, [&](bool started) { heard.push_back(started); });
    EXPECT_TRUE(heard.empty());
    link.answerDials(true);
    EXPECT_EQ(heard, (std::vector<bool>{true, true}));
    link.whenStarted(joined, [&](bool started) { heard.push_back(started); }); // answered already: at once
    EXPECT_EQ(heard.size(), 3u);

    // A hold of a link replaced since hears "not started", so its transfer tries anyway.
    link.hangUp({});
    // Starts empty, so that hearing "false" differs from hearing nothing at all.
    std::optional<bool> late;
    link.whenStarted(first, [&](bool started) { late = started; });
    EXPECT_EQ(late, false);
}

} // namespace
} // namespace kadrel
