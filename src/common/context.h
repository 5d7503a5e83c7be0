#pragma once

// The services a subsystem is handed when it is created. No singletons, no
// global window pointers: whatever needs the time, the operator or a setting
// gets this.

#include <QString>

namespace kadrel {

class Clock;
class Fields;
class Notifier;
class X11Stacking;

struct Context {
    Clock &clock;
    Notifier &notifier;
    Fields &fields;
    QString programFolder;           // with a trailing separator
    X11Stacking *stacking = nullptr; // keeps the string above the outputs; none in logic tests
};

} // namespace kadrel
