#pragma once

// What the screen status tells of the dispatcher, the string and the outputs,
// read from the subsystems' public state: the display fields of the plan line
// started last (slot and start moment of the string and of the media output),
// the dispatcher's state and the string's line and pass. What is on air and
// how late it started are told of the lines the dispatcher started only.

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
    // startingLine: the dispatcher is starting a plan line now. Only such a start is on air and late
    // or early; the same fields written otherwise (the settings file, an edit) report nothing.
    ScreenStatusSource(Context &context, const PanelDispatcher &dispatcher, const PanelTicker &ticker,
                       std::function<QRect()> tickerArea, std::function<bool()> startingLine,
                       QObject *parent = nullptr);

    ScreenState state() const; // the dispatcher, string and output parts
    // The desktop rectangle that holds the string's window and the configured output rectangles.
    QRect outputsArea() const;

private:
    void started(bool stringDisplay);

    Context &m_context;
    const PanelDispatcher &m_dispatcher;
    const PanelTicker &m_ticker;
    std::function<QRect()> m_tickerArea;
    std::function<bool()> m_startingLine;
    std::optional<OnAirOutput> m_string;
    std::optional<OnAirOutput> m_media;
    QString m_onAirLine;
    std::optional<qint64> m_lastLatenessMs;
};

} // namespace kadrel
