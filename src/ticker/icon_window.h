#pragma once

// The icon window Tformicon ("Tiv image"): the icon of the line on screen,
// stretched over the window. Its place follows the ticker window: top
// key::IconTopPx, left key::IconLeftFromTickerPx + the ticker window's left,
// size key::IconWidthPx x key::IconHeightPx. An icon without a file shows a
// white square. Animated icons (".avi") loop silently through the libmpv
// adapter in a native area that fills the window.

#include "keyed_output_window.h"

#include <QImage>

namespace kadrel {

struct Context;
class IconSlots;
class MpvPlayer;

class IconWindow : public KeyedOutputWindow {
    Q_OBJECT
public:
    IconWindow(Context &context, IconSlots &iconSlots, const QWidget &ticker, QWidget *parent = nullptr);

    // 0..9 shows that icon, 10 hides the window, other numbers do nothing.
    void showIcon(int number);
    // The number shown last (10 when hidden, -1 before the first).
    int shownIcon() const { return m_shown; }
    // Whether the window shows a picture (false for an animation, or when hidden).
    bool isPictureShown() const { return m_pictureShown; }
    // The animation area's player; null before the first animated icon.
    MpvPlayer *animation() const { return m_animation; }

    // top, left, width, height from the fields, in this order; a non-numeric
    // field throws its conversion error and the remaining values stay.
    void applyGeometry();
    // The layout's form: a non-numeric field shows "Некорректно заданы параметры иконки".
    void place();

protected:
    void showEvent(QShowEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void preparePicture();
    void playAnimation(const QString &path);
    void stopAnimation();

    Context &m_context;
    IconSlots &m_slots;
    const QWidget &m_ticker;
    int m_shown = -1;
    bool m_pictureShown = false;
    QImage m_picture;  // the picture shown, as copied from the slot
    QImage m_prepared; // stretched to the window, keyed when the key is in force
    QWidget *m_animationArea = nullptr;
    MpvPlayer *m_animation = nullptr;
    QString m_failedAnimation; // reported once, not at every line that shows it
};

} // namespace kadrel
