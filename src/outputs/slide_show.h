#pragma once

// The slide-show kind "p": `StartPPT` opens the file of a slot or path in our
// own office, shows the total of the slides' advance times in
// key::SlideShowResultLabel, runs the show at its rectangle (or full screen
// on the second monitor with direct output) and arms
// key::SlideShowLengthTimer with that total. The stop (the dispatcher's or
// key::SlideShowLengthTimer's) holds the show above the desktop when the
// dispatcher's hold code, as the OutputTable keeps it, holds "p"
// (OutputTable::holdAtStop) and closes our document and our office otherwise. The
// office works on its own: each step is applied when its answer arrives, and
// a stop or a newer start makes the answers of an older start moot.

#include "held_output.h"
#include "impress_show.h"

#include <QObject>

#include <memory>

namespace kadrel {

class OutputTable;
class Timer;
struct Context;

class SlideShow : public QObject, public OutputOperations {
    Q_OBJECT
public:
    // The second monitor, as the office counts displays.
    static constexpr int directOutputDisplay = 2;

    // outputs: the registry whose hold code decides at key::SlideShowLengthTimer's stop.
    SlideShow(Context &context, ImpressShow &show, const OutputTable &outputs, QObject *parent = nullptr);
    ~SlideShow() override;

    // `StartPPT`: a plan line's start takes its slot text; a start by hand the file field's text.
    void start(const OutputStart &request) override;
    void stop(Hold hold) override;

    bool isHeld() const;
    Timer &lengthTimer() { return *m_lengthTimer; } // key::SlideShowLengthTimer

signals:
    // The show was told to run and key::SlideShowLengthTimer is armed.
    void running();

private:
    class Held;
    void load(const OutputStart &request);
    void runOpenDocument();
    void hold();
    void unload();
    ShowPlacement placement() const;
    // A failure of the office: the general error handler, the file named when it is the file's.
    void report(const QString &path, const ShowFailure &failure);

    Context &m_context;
    ImpressShow &m_show;
    const OutputTable &m_outputs;
    std::unique_ptr<Timer> m_lengthTimer;
    std::unique_ptr<Held> m_held;
    OutputStart m_request; // the start being served
    QString m_path;        // the file of the open document
    qint64 m_totalSeconds = 0;
    quint64 m_generation = 0; // raised by every start and stop
};

} // namespace kadrel
