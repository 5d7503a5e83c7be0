#pragma once

// The once-a-second clock routine (timer key::ClockTimer): writes the time to
// key::CurrentTime, makes the daily power-off check, and redraws the clock face when
// the refresh counter has reached 59 (at the next tick after a redraw was
// requested) and whenever the minute has changed since the face was drawn, so
// the face never shows a minute gone by. The face is drawn by the string's own line
// renderer, in the clock font: the string's base font, key::ClockFontReductionPt
// points smaller, at the size key::ClockFontSizePt when drawn.

#include "clock_face.h"
#include "daily_power_off.h"

#include <QColor>
#include <QFont>
#include <QObject>
#include <QString>

#include <memory>

namespace kadrel {

struct Context;
class PowerControl;
class Timer;

class ClockRoutine : public QObject {
    Q_OBJECT
public:
    static constexpr int redrawCount = 59;
    static constexpr int periodMs = 1000;

    // key::ClockTimer runs from here on.
    ClockRoutine(Context &context, PowerControl &power, QObject *parent = nullptr);
    ~ClockRoutine() override;

    // One run of the routine (key::ClockTimer's tick; the panel's clock buttons call it directly).
    void run();

    const QString &clockText() const { return m_clockText; }
    void setClockText(const QString &text) { m_clockText = text; }
    // The panel's clock buttons: a new clock text, drawn at once.
    void showClockText(const QString &text);

    int refreshCounter() const { return m_refreshCounter; }
    void setRefreshCounter(int counter) { m_refreshCounter = counter; }
    void requestRedraw() { m_refreshCounter = redrawCount; }

    // The measuring label key::ClockLabel: its caption in the clock font.
    QString labelCaption() const;
    QSize labelSize() const;
    const ClockFace &face() const { return m_face; }
    const QFont &clockFont() const { return m_clockFont; }

    // The clock font := base font reduced by key::ClockFontReductionPt (at
    // start, and after a background colour choice). Throws the conversion error of a non-numeric field.
    void applyClockFont();
    // After a font choice: the clock font anew, and key::ClockFontSizePt shows its size.
    void fontChosen();
    // Typing in key::ClockFontReductionPt, leaving it or key::ClockFontSizePt:
    // clock font size := key::FontSizePt - key::ClockFontReductionPt, shown in
    // key::ClockFontSizePt. A non-numeric field goes to the general error
    // handler and nothing changes.
    void recomputeClockFontSize();

signals:
    void faceChanged();

private:
    void redraw(const QDateTime &now);
    int reducedSizePt() const;

    Context &m_context;
    DailyPowerOff m_powerOff;
    std::unique_ptr<Timer> m_timer;
    QString m_clockText = QStringLiteral("  ");
    int m_refreshCounter = 0;
    QString m_drawnMinute; // "hh:mm" of the face, or of the start before the first redraw
    QFont m_clockFont;
    QColor m_clockColour;
    ClockFace m_face;
};

} // namespace kadrel
