/*
 * Builds a dispatcher over recording fakes and drives it on a simulated clock, so tests can
 * compare the logged output calls. Each output's index is its letter's place in "kbpfwt", so every
 * use of that string must agree. A plan is written to disk, loaded through the start button and
 * run from timer to timer, after which the log is taken and emptied.
 */
#include "dispatcher_rig.h"

#include "settings/keys.h"
#include "common/text_file.h"

#include <gtest/gtest.h>

namespace kadrel::test {

DispatcherRig::DispatcherRig(const QString &start) : clock(at(start))
{
    for (QChar letter : QStringView(u"kbpfwt"))
        outputs.push_back(std::make_unique<RecordingOutput>(letter, log));
}

Dispatcher &DispatcherRig::create()
{
    // The old dispatcher is destroyed before the new one takes over the same port, speaker and
    // outputs.
    dispatcher.reset();
    dispatcher = std::make_unique<Dispatcher>(context, port, speaker, &string);
    dispatcher->setView(&view);
    registerOutputs();
    return *dispatcher;
}

void DispatcherRig::registerOutputs()
{
    const QStringView letters(u"kbpfwt");
    for (qsizetype i = 0; i < letters.size(); ++i)
        dispatcher->outputs().registerOutput(letters[i], outputs[size_t(i)].get());
}

void DispatcherRig::advanceTo(const QString &moment)
{
    const QDateTime target = at(moment);
    const auto settle = [this] {
        if (dispatcher && dispatcher->isReloading()) {
            EXPECT_TRUE(waitFor([this] { return !dispatcher->isReloading(); })) << "a plan reload did not end";
        }
    };
    settle();
    // The next due time is read again after every step, as a timer or a reload may set new ones; a
    // negative value means none is left.
    for (qint64 dueMs = clock.nextDueMs(); dueMs >= 0 && clock.now().addMSecs(dueMs - clock.monotonicMs()) <= target;
         dueMs = clock.nextDueMs()) {
        clock.advance(dueMs - clock.monotonicMs());
        settle();
    }
    clock.advanceTo(target);
    settle();
}

RecordingOutput &DispatcherRig::output(QChar letter)
{
    // An unknown letter gives index -1, which as size_t is out of range, so at() throws.
    return *outputs.at(size_t(QStringView(u"kbpfwt").indexOf(letter)));
}

void DispatcherRig::writePlan(const QStringList &lines)
{
    textfile::writeLines(folder.file("plan.pln"), lines);
    fields.setText(key::PlanFilePath, folder.file("plan.pln"));
}

void DispatcherRig::startWithPlan(const QStringList &lines)
{
    writePlan(lines);
    fields.setOn(key::LoadPlanFile, true);
    dispatcher->startButton(StartButton::MainWindow);
}

QStringList DispatcherRig::runPlan(const QStringList &lines, const QString &until)
{
    startWithPlan(lines);
    advanceTo(until);
    return log.take();
}

} // namespace kadrel::test
