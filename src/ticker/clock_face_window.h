#pragma once

// The clock window Tclockfor ("Tiv clock"): shows the clock routine's face
// (3 px below the top edge) and takes the face's size. Its place follows
// the ticker window: top key::ClockTopPx, left key::ClockLeftFromTickerPx +
// the ticker window's left.

#include "keyed_output_window.h"

#include <QImage>

namespace kadrel {

struct Context;
class ClockRoutine;

class ClockFaceWindow : public KeyedOutputWindow {
    Q_OBJECT
public:
    static constexpr int faceTopPx = 3;

    ClockFaceWindow(Context &context, ClockRoutine &routine, const QWidget &ticker, QWidget *parent = nullptr);

    // left := key::ClockLeftFromTickerPx + the ticker window's left; throws the conversion error.
    void applyLeft();

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void takeFace();

    Context &m_context;
    ClockRoutine &m_routine;
    const QWidget &m_ticker;
    QImage m_prepared;
};

} // namespace kadrel
