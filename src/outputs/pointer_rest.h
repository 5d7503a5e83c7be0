#pragma once

// When the mouse pointer is hidden over the public screen: once it has rested
// restMs over a public window, until it moves. Fed with looks at the pointer;
// no clock, timer or window of its own.

#include <QPoint>
#include <QtGlobal>

#include <optional>

namespace kadrel {

class PointerRest {
public:
    static constexpr qint64 restMs = 3000;
    enum class Pointer { Shown, Hidden };

    // One look: where the pointer is, whether a public window lies under it, and when.
    Pointer look(QPoint position, bool overPublicWindow, qint64 atMs);

private:
    std::optional<QPoint> m_position;
    qint64 m_stillSinceMs = 0;
};

} // namespace kadrel
