/*
 * Counts rest from the last change of position, over whatever window, so a long-still pointer
 * hides as soon as a public window lies under it.
 */
#include "pointer_rest.h"

namespace kadrel {

PointerRest::Pointer PointerRest::look(QPoint position, bool overPublicWindow, qint64 atMs)
{
    if (position != m_position) {
        m_position = position;
        m_stillSinceMs = atMs;
        return Pointer::Shown;
    }
    return overPublicWindow && atMs - m_stillSinceMs >= restMs ? Pointer::Hidden : Pointer::Shown;
}

} // namespace kadrel
