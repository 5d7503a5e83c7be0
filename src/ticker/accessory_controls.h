#pragma once

// The main window's controls of the string's accessories (page "Аксессуары
// строки"): the icon path fields open the icon file dialog when clicked and
// show their previews (a picture or an animation each), the "!" label
// key::IconHintLabel explains the icon place, and the clock font fields
// key::ClockFontReductionPt and key::ClockFontSizePt recompute the clock font
// size when typed in or left.

#include <QObject>
#include <QString>

class QLabel;

namespace kadrel {

struct Context;
class ClockRoutine;
class IconSlots;
class MainWindow;

class AccessoryControls : public QObject {
    Q_OBJECT
public:
    AccessoryControls(Context &context, MainWindow &mainWindow, IconSlots &iconSlots, ClockRoutine &clockRoutine,
                      QObject *parent = nullptr);

    // Applying the settings at start: the clock text := key::ClockText, the clock
    // font from the base font, then icons 0..9 from their fields. Throws the
    // error of a non-numeric font field or of an icon file that cannot be loaded.
    void applySettings();

    // Click on icon k's path field: the file dialog (non-blocking); a chosen
    // file becomes the icon, a cancel changes nothing.
    void chooseIconFile(int k);

private:
    void showPreview(int k);

    Context &m_context;
    MainWindow &m_mainWindow;
    IconSlots &m_iconSlots;
    ClockRoutine &m_clockRoutine;
    QLabel *m_pictures[10] = {};
    QLabel *m_animations[10] = {};
};

} // namespace kadrel
