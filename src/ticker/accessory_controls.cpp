/*
 * Puts two preview labels per icon slot into the main window and wires the icon and clock font
 * fields to the objects that do the work. A click on a path field opens a file dialog, the chosen
 * path goes to IconSlots, and its slotChanged signal brings the result back to the preview. Only
 * the label pointers are kept here; icons and clock font belong to IconSlots and ClockRoutine.
 */
#include "accessory_controls.h"

#include "app/file_dialog.h"
#include "settings/keys.h"
#include "app/main_window.h"
#include "clock_routine.h"
#include "common/context.h"
#include "common/error.h"
#include "settings/fields.h"
#include "common/notifier.h"
#include "icon_slots.h"
#include "ticker_texts.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>

namespace kadrel {

namespace {

constexpr int previewSidePx = 48;

} // namespace

AccessoryControls::AccessoryControls(Context &context, MainWindow &mainWindow, IconSlots &iconSlots,
                                     ClockRoutine &clockRoutine, QObject *parent)
    : QObject(parent), m_context(context), m_mainWindow(mainWindow), m_iconSlots(iconSlots),
      m_clockRoutine(clockRoutine)
{
    // The label arrays have ten entries, so IconSlots::count must not exceed that. Slots count
    // from 0 but object names from 1: slot 0 owns Image1 and Animate1.
    for (int k = 0; k < IconSlots::count; ++k) {
        m_pictures[k] = new QLabel;
        m_pictures[k]->setObjectName(QStringLiteral("Image%1").arg(k + 1));
        m_pictures[k]->setFixedSize(previewSidePx, previewSidePx);
        m_mainWindow.install(m_pictures[k]->objectName(), m_pictures[k]);
        m_animations[k] = new QLabel;
        m_animations[k]->setObjectName(QStringLiteral("Animate%1").arg(k + 1));
        m_animations[k]->setFixedHeight(previewSidePx);
        m_mainWindow.install(m_animations[k]->objectName(), m_animations[k]);
        // Drawn directly because slotChanged is connected only after the loop.
        showPreview(k);
        m_mainWindow.bindClick(key::IconFiles[k], [this, k] { chooseIconFile(k); });
    }
    connect(&m_iconSlots, &IconSlots::slotChanged, this, [this](int k) { showPreview(k); });

    m_mainWindow.bindClick(key::IconHintLabel,
                           [this] { m_context.notifier.message(QString::fromUtf8(text::IconPlaceNote)); });

    if (auto *reduction = qobject_cast<QLineEdit *>(m_mainWindow.component(key::ClockFontReductionPt))) {
        // textEdited reports typing only, not text set by the program, so writing to the field
        // from code starts no recomputation.
        connect(reduction, &QLineEdit::textEdited, this, [this] { m_clockRoutine.recomputeClockFontSize(); });
        connect(reduction, &QLineEdit::editingFinished, this, [this] { m_clockRoutine.recomputeClockFontSize(); });
    }
    // The size is a derived value: a number typed here is replaced by font size minus reduction
    // when the field is left.
    if (auto *size = qobject_cast<QLineEdit *>(m_mainWindow.component(key::ClockFontSizePt)))
        connect(size, &QLineEdit::editingFinished, this, [this] { m_clockRoutine.recomputeClockFontSize(); });
}

void AccessoryControls::applySettings()
{
    m_clockRoutine.setClockText(m_context.fields.text(key::ClockText));
    // If this throws, the clock text is already set but no icon has been loaded.
    m_clockRoutine.applyClockFont();
    m_iconSlots.loadAll();
}

void AccessoryControls::chooseIconFile(int k)
{
    const QString current = m_iconSlots.slot(k).path.trimmed();
    const QString folder = current.isEmpty() ? QString() : QFileInfo(current).absolutePath();
    QFileDialog *dialog = createFileDialog(
        &m_mainWindow, m_context.fields, QString::fromLatin1(key::IconFileDialog.name()), folder, DialogPurpose::Open);
    dialog->setDefaultSuffix(QStringLiteral("bmp"));
    connect(dialog, &QFileDialog::fileSelected, this, [this, k](const QString &path) {
        // The error is caught here because an exception must not travel out through Qt's signal
        // delivery.
        try {
            m_iconSlots.choose(k, path);
        } catch (const Error &error) {
            m_context.notifier.error(error.text());
        }
    });
    // open() returns at once; the choice arrives later through fileSelected, and a cancel does not
    // emit it.
    dialog->open();
}

void AccessoryControls::showPreview(int k)
{
    const IconSlot &slot = m_iconSlots.slot(k);
    const bool picture = slot.kind == IconKind::Picture;
    m_pictures[k]->setVisible(picture);
    m_animations[k]->setVisible(!picture);
    // The aspect ratio is kept, so a 96 x 24 picture is shown as 48 x 12. A null picture clears
    // the label, so no former icon stays visible.
    m_pictures[k]->setPixmap(slot.picture.isNull()
                                 ? QPixmap()
                                 : QPixmap::fromImage(slot.picture.scaled(
                                     previewSidePx, previewSidePx, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
    m_animations[k]->setText(picture ? QString() : QFileInfo(slot.path).fileName());
}

} // namespace kadrel
