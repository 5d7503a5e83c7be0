#pragma once

// The PC speaker: a tone of a frequency, on until stopped. A frequency of 0 or
// less is silence. Both calls throw kadrel::Error with an operator-facing text
// when the speaker cannot be reached. The caller times the tone.

namespace kadrel {

class Speaker {
public:
    virtual ~Speaker() = default;
    virtual void startTone(int frequencyHz) = 0;
    virtual void stopTone() = 0;
};

} // namespace kadrel
