#pragma once

// What the screen status tells of the dispatcher, the string and the outputs:
// what is on air and how late it started, as the dispatcher's start handlers
// tell it (a line filling the string's or the media display, a display
// emptied), and read from the subsystems' public state the dispatcher's state
// and the string's line and pass.

#include "dispatcher/start_handlers.h"
#include "net/screen_status.h"

#include <QObject>
#include <QRect>

#include <functional>
#include <optional>

namespace kadrel {

struct Context;
class PanelDispatcher;
class PanelTicker;

class ScreenStatusSource : public QObject {
    Q_OBJECT
public:
    ScreenStatusSource(Context &context, const PanelDispatcher &dispatcher, const PanelTicker &ticker,
                       std::function<QRect()> tickerArea, QObject *parent = nullptr);

    ScreenState state() const; // the dispatcher, string and output parts
    // The desktop rectangle that holds the string's window and the configured output rectangles.
    QRect outputsArea() const;

    // The dispatcher started the line on the display: it is on air from now.
    void lineOnAir(Display display, const QString &planLine);
    // The display was emptied: its line is off the air.
    void lineOffAir(Display display);

private:
    Context &m_context;
    const PanelDispatcher &m_dispatcher;
    const PanelTicker &m_ticker;
    std::function<QRect()> m_tickerArea;
    std::optional<OnAirOutput> m_string;
    std::optional<OnAirOutput> m_media;
    QString m_onAirLine;
    std::optional<qint64> m_lastLatenessMs;
};

} // namespace kadrel
