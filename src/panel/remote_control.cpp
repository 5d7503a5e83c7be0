/*
 * Turns one request line into a call on the control panel and one answer line. Verbs and arguments
 * are matched exactly, including case. Nothing is caught here, so an exception from a panel
 * operation reaches the caller of handle() instead of becoming an "error" answer.
 */
#include "remote_control.h"

#include "control_panel.h"
#include "panel_dispatcher.h"
#include "outputs/running_string.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace kadrel {

namespace {

const QString ok = QStringLiteral("ok");

} // namespace

QString RemoteControl::handle(const QString &line)
{
    // Only the first space separates: "phrase Good day" gives the verb "phrase" and the rest "Good
    // day", and further spaces stay in the rest. A bare "phrase" sends an empty text.
    const qsizetype space = line.indexOf(u' ');
    const QString verb = space < 0 ? line : line.left(space);
    const QString rest = space < 0 ? QString() : line.mid(space + 1);

    // "status now" skips this branch and ends as an unknown request.
    if (verb == QLatin1String("status") && rest.isEmpty())
        return status();
    if (verb == QLatin1String("phrase")) {
        m_panel.sendPhrase(rest);
        return ok;
    }
    if (verb == QLatin1String("string")) {
        if (rest == QLatin1String("stop"))
            m_panel.stopString();
        else if (rest == QLatin1String("continue"))
            m_panel.continueString();
        else if (rest == QLatin1String("restart"))
            m_panel.restartString();
        else
            return QStringLiteral("error string takes stop, continue or restart");
        return ok;
    }
    if (verb == QLatin1String("dispatcher")) {
        if (rest == QLatin1String("start")) {
            m_panel.startDispatcher();
            // The start is judged by the state it leaves behind, not by a return value. Any state
            // but "off" counts as started, so "waiting" and "stalled" also answer "ok".
            if (m_panel.dispatcher().stateName() == QLatin1String("off"))
                return QStringLiteral("error the dispatcher did not start; the program shows why");
        } else if (rest == QLatin1String("stop")) {
            m_panel.stopDispatcher();
        } else {
            return QStringLiteral("error dispatcher takes start or stop");
        }
        return ok;
    }
    return QStringLiteral("error unknown request");
}

QString RemoteControl::status() const
{
    const PanelTicker &ticker = m_panel.ticker();
    const PanelDispatcher &dispatcher = m_panel.dispatcher();
    const QJsonObject tickerState{
        {QStringLiteral("running"), ticker.isRunning()},
        {QStringLiteral("linePosition"), ticker.linePosition()},
        {QStringLiteral("passCounter"), ticker.passCounter()},
        {QStringLiteral("phrasePending"), ticker.isManualPhrasePending()},
    };
    // Empty unless a start is armed; the key is then still present, with a JSON null.
    const QString next = dispatcher.nextStartLine();
    const QJsonObject dispatcherState{
        {QStringLiteral("state"), dispatcher.stateName()},
        {QStringLiteral("nextStart"), next.isEmpty() ? QJsonValue() : QJsonValue(next)},
    };
    const QJsonObject all{
        {QStringLiteral("ticker"), tickerState},
        {QStringLiteral("dispatcher"), dispatcherState},
        {QStringLiteral("programFolder"), m_panel.context().programFolder},
    };
    // Compact output has no line breaks, and those inside strings are escaped, so the answer keeps
    // to the single line the channel expects.
    return QString::fromUtf8(QJsonDocument(all).toJson(QJsonDocument::Compact));
}

} // namespace kadrel
