/*
 * Passes console messages on as a signal, without their line number and source.
 */
#include "hosted_page.h"

namespace kadrel {

void HostedPage::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString &text, int,
                                          const QString &)
{
    emit consoleMessage(level, text);
}

} // namespace kadrel
