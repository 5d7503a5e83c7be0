#pragma once

// The common shape of every output window: a borderless window that never
// takes the input focus from the operator's window, placed at absolute
// desktop coordinates read from its settings. The string's windows (ticker,
// icon, clock) also stay above the others and carry the popup "Включить
// бордер" / "Отключить бордер"; removing the border again stores the place the
// operator dragged the window to back into the same settings. The other
// outputs (clip, Flash, web, capture) are ordinary windows the operator may
// cover with the settings window; they are stacked below the string's windows
// before they are mapped and whenever they come to the front (X11Stacking).

#include "rectangle_keys.h"

#include <QColor>
#include <QPointer>
#include <QWidget>

#include <functional>

class QMenu;

namespace kadrel {

class Fields;
class X11Stacking;

enum class Border { Off, On };

// What a window is on the public screen: an output the operator may cover, or
// one of the string's windows, kept on top with the border popup.
enum class ScreenRole { Output, String };

class OutputWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int aboveScreenMarginPx = 200;

    struct Setup {
        QString caption;
        QString borderOnName{}; // object names of the two popup items (the string's windows)
        QString borderOffName{};
        RectangleKeys rectangle;
        // A left edge measured from another window (the icon and clock windows follow the ticker).
        const QWidget *leftOrigin = nullptr;
        ScreenRole role = ScreenRole::Output;
        // Keeps the string's windows above the outputs; none leaves the stacking to Qt alone.
        X11Stacking *stacking = nullptr;
    };

    OutputWindow(Fields &fields, Setup setup, QWidget *parent = nullptr);
    // The setup of an output kind's window: the rectangle and caption of its row in the output table.
    static Setup setupOf(QChar letter, X11Stacking *stacking);

    const QColor &background() const { return m_background; }
    void setBackground(const QColor &colour);

    // Places the client area (the whole window while borderless) at desktop coordinates. A new top
    // brings a window back from above the screen (shown again if it was shown there).
    void setTop(int topPx);
    void setLeft(int leftPx) { setGeometry(leftPx, geometry().y(), width(), height()); }
    // The rectangle from its settings (the left edge after its origin's); a
    // size key left null keeps that size.
    void placeFromSettings();
    // The window's rectangle into its settings.
    void storeRectangle();
    // top := -(height) - margin; nothing else of the rectangle changes. Out of sight under any window
    // manager: a manager keeps part of a window it manages on the screen, so the window is also
    // unmapped. It counts as shown there (isShown) until it is hidden, and a show while it is above
    // the screen maps nothing; a new top maps it again where it then stands.
    void moveAboveScreen(int marginPx = aboveScreenMarginPx);
    bool isAboveScreen() const { return m_aboveScreen; }
    // Shown, on the screen or above it.
    bool isShown() const { return isVisible() || m_shownAboveScreen; }
    // Visible and in front of the other windows (without taking the focus); an output stays below
    // the string's windows.
    void showAndRaise();
    // Every show maps the window with its position as a user-set position, so a window manager
    // leaves it at its rectangle from its first map on.
    void setVisible(bool visible) override;
    // A held output keeps its content and state out of sight; resume shows it again.
    virtual void hold() { hide(); }
    virtual void resume() { showAndRaise(); }

    Border border() const { return m_border; }
    void setBorder(Border border);
    // The border popup of the string's windows; none on an output.
    QMenu *popupMenu() const { return m_menu; }

protected:
    Fields &fields() const { return m_fields; }
    // Runs after the frame was removed by "Отключить бордер"; stores the place by default.
    virtual void borderRemoved() { storeRectangle(); }
    // A border or colour-key switch re-creates the window: its show event is not a show by the program.
    bool isRecreating() const { return m_recreating; }
    // Applies a change that re-creates the native window, keeping it shown if it was.
    void recreate(const std::function<void()> &change);
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    Fields &m_fields;
    RectangleKeys m_rectangle;
    ScreenRole m_role;
    X11Stacking *m_stacking;
    QPointer<const QWidget> m_leftOrigin;
    QColor m_background = Qt::white;
    Border m_border = Border::Off;
    bool m_recreating = false;
    bool m_aboveScreen = false;
    bool m_shownAboveScreen = false; // shown while above the screen, unmapped
    bool m_placing = false;          // placeFromSettings under way: the map waits for the whole rectangle
    QMenu *m_menu = nullptr;
};

} // namespace kadrel
