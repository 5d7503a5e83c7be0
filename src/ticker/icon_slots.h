#pragma once

// The ten icons that accompany the string's lines (0..9), from the path
// fields key::IconFiles. A path whose extension is exactly ".avi"
// (case-sensitive) is an animation, anything else a picture loaded once,
// when it is chosen or the settings are applied. A blank path is a picture
// with no content: the icon window then shows an empty square.

#include <QImage>
#include <QObject>
#include <QString>

#include <array>

namespace kadrel {

class Fields;

enum class IconKind { Picture, Animation };

// What the icon window does for a selection number.
enum class IconShow {
    Picture,   // show the slot's picture, stretched
    Animation, // play the slot's animation
    Hide,      // 10: hide the icon window
    Nothing,   // any other number
};

struct IconSlot {
    QString path;
    IconKind kind = IconKind::Picture;
    QImage picture; // null: no file, or it could not be loaded
};

class IconSlots : public QObject {
    Q_OBJECT
public:
    static constexpr int count = 10;
    static constexpr int hideNumber = 10;

    explicit IconSlots(Fields &fields, QObject *parent = nullptr);

    static IconKind kindOf(const QString &path);

    // Takes icon k's path from its field and loads it. A picture that cannot
    // be loaded leaves the slot empty and throws the loader's error.
    void load(int k);
    // Icons 0..9 in order, as the settings are applied; stops at the first failure.
    void loadAll();
    // The file dialog's choice: the path field := path, then load (which may throw).
    void choose(int k, const QString &path);

    const IconSlot &slot(int k) const { return m_slots.at(size_t(k)); }
    IconShow showFor(int number) const;

signals:
    void slotChanged(int k);

private:
    Fields &m_fields;
    std::array<IconSlot, count> m_slots;
};

} // namespace kadrel
