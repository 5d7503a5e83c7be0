#pragma once

// The common shape of the string's output windows (ticker, icon, clock): a
// borderless window that stays above the others and never takes the input
// focus from the operator's window, placed at absolute desktop coordinates,
// with the popup "Включить бордер" / "Отключить бордер" and the colour key.
//
// With a colour key set and a compositing manager running, the window has
// an alpha channel and pixels of the key colour are painted fully
// transparent. Without a compositor the window stays opaque (and the log says
// so once).

#include <QColor>
#include <QWidget>

#include <optional>

class QMenu;

namespace kadrel {

enum class Border { Off, On };

class OutputWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr int aboveScreenMarginPx = 200;

    // menuNames: object names of the two popup items (border on, border off).
    OutputWindow(const QString &caption, const QString &borderOnName, const QString &borderOffName,
                 QWidget *parent = nullptr);

    const QColor &background() const { return m_background; }
    void setBackground(const QColor &colour);
    // A key switches colour-key transparency on (where compositing runs); none switches it off.
    void setColourKey(std::optional<QColor> key);
    const std::optional<QColor> &colourKey() const { return m_key; }
    // The key is in force: pixels of that colour are painted transparent.
    bool isKeyed() const { return m_key.has_value() && m_compositing; }

    // Places the client area (the whole window while borderless) at desktop coordinates.
    void setTop(int topPx) { setGeometry(geometry().x(), topPx, width(), height()); }
    void setLeft(int leftPx) { setGeometry(leftPx, geometry().y(), width(), height()); }
    // top := -(height) - 200; nothing else changes.
    void moveAboveScreen();
    // Visible and in front of the other windows (without taking the focus).
    void showAndRaise();

    Border border() const { return m_border; }
    void setBorder(Border border);
    QMenu *popupMenu() const { return m_menu; }

signals:
    void colourKeyChanged();

protected:
    // Runs after the frame was removed by "Отключить бордер": store the place.
    virtual void borderRemoved() {}
    // A border or colour-key switch re-creates the window: its show event is not a show by the program.
    bool isRecreating() const { return m_recreating; }
    // Fills the region with the background, or with transparency where keyed.
    void paintBackground(class QPainter &painter, const QRegion &region) const;
    // The image prepared for painting: keyed when the key is in force.
    QImage forPainting(const QImage &image) const;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QColor m_background = Qt::white;
    std::optional<QColor> m_key;
    bool m_compositing = false;
    Border m_border = Border::Off;
    bool m_recreating = false;
    QMenu *m_menu = nullptr;
};

} // namespace kadrel
