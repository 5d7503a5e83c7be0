/*
 * Fills the icon slots from their path fields and answers what a selection number asks for. Both
 * loadAll and choose go through load, so a slot's path always comes from its field. Listeners
 * learn of each reload through slotChanged, a failed one included.
 */
#include "icon_slots.h"

#include "settings/keys.h"
#include "common/error.h"
#include "settings/fields.h"

#include <QImageReader>

namespace kadrel {

IconSlots::IconSlots(Fields &fields, QObject *parent) : QObject(parent), m_fields(fields) {}

IconKind IconSlots::kindOf(const QString &path)
{
    return path.endsWith(QLatin1String(".avi"), Qt::CaseSensitive) ? IconKind::Animation : IconKind::Picture;
}

void IconSlots::load(int k)
{
    IconSlot &slot = m_slots.at(size_t(k));
    slot.path = m_fields.text(key::IconFiles[k]);
    slot.kind = kindOf(slot.path);
    slot.picture = QImage();
    if (slot.kind == IconKind::Picture && !slot.path.trimmed().isEmpty()) {
        QImageReader reader(slot.path);
        QImage picture = reader.read();
        if (picture.isNull()) {
            // Told before the throw, so a listener showing this slot drops the old picture too.
            emit slotChanged(k);
            throw Error(QStringLiteral("Cannot load picture \"%1\". %2").arg(slot.path, reader.errorString()));
        }
        slot.picture = std::move(picture);
    }
    emit slotChanged(k);
}

void IconSlots::loadAll()
{
    for (int k = 0; k < count; ++k)
        load(k);
}

void IconSlots::choose(int k, const QString &path)
{
    // The field comes first because load reads the path from it; after a failed load it keeps the
    // new path.
    m_fields.setText(key::IconFiles[k], path);
    load(k);
}

IconShow IconSlots::showFor(int number) const
{
    if (number == hideNumber)
        return IconShow::Hide;
    if (number < 0 || number >= count)
        return IconShow::Nothing;
    return slot(number).kind == IconKind::Animation ? IconShow::Animation : IconShow::Picture;
}

} // namespace kadrel
