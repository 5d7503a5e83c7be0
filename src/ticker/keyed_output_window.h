#pragma once

// An output window of the running string (ticker, icon, clock) with the
// colour key: with a key set and a compositing manager running, the window
// has an alpha channel and pixels of the key colour are painted fully
// transparent. Without a compositor the window stays opaque (and the log says
// so once); the ticker window then cuts itself to its letters with an X shape.

#include "outputs/output_window.h"

#include <QImage>

#include <optional>

namespace kadrel {

class KeyedOutputWindow : public OutputWindow {
    Q_OBJECT
public:
    // The string's windows stay above the others and carry the border popup.
    KeyedOutputWindow(Fields &fields, Setup setup, QWidget *parent = nullptr)
        : OutputWindow(fields, asStringWindow(std::move(setup)), parent)
    {
    }

    // A key switches colour-key transparency on (where compositing runs); none switches it off.
    void setColourKey(std::optional<QColor> key);
    const std::optional<QColor> &colourKey() const { return m_key; }
    // The key is in force: pixels of that colour are painted transparent.
    bool isKeyed() const { return m_key.has_value() && m_compositing; }

signals:
    void colourKeyChanged();

protected:
    // Fills the region with the background, or with transparency where keyed.
    void paintBackground(class QPainter &painter, const QRegion &region) const;
    // The image prepared for painting: keyed when the key is in force.
    QImage forPainting(const QImage &image) const;

private:
    static Setup asStringWindow(Setup setup)
    {
        setup.role = ScreenRole::String;
        return setup;
    }

    std::optional<QColor> m_key;
    bool m_compositing = false;
};

} // namespace kadrel
