/*
 * Keeps the current tone and a log of switches in public fields for a test to read; with failing
 * set, both calls throw before a field changes.
 */
#pragma once

// An in-memory speaker for tests: records every tone switch.

#include "common/error.h"
#include "speaker.h"

#include <vector>

namespace kadrel {

class FakeSpeaker : public Speaker {
public:
    void startTone(int frequencyHz) override
    {
        check();
        playingHz = frequencyHz;
        started.push_back(frequencyHz);
    }
    void stopTone() override
    {
        check();
        playingHz = 0;
        ++stops;
    }

    int playingHz = 0; // 0 = silent
    std::vector<int> started;
    // Counts calls, so stopping an already silent speaker adds one too.
    int stops = 0;
    bool failing = false;

private:
    void check() const
    {
        if (failing)
            throw Error(QStringLiteral("Доступ к динамику РС заблокирован операционной системой!"));
    }
};

} // namespace kadrel
