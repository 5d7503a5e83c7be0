/*
 * Builds a file dialog from the texts in the field store, rewriting the stored filter into Qt's
 * form on the way, and returns it set up but not shown.
 */
#include "file_dialog.h"

#include "settings/fields.h"

#include <QFileDialog>

namespace kadrel {

QString nameFiltersOf(const QString &dialogFilter)
{
    const QStringList parts = dialogFilter.split(u'|');
    QStringList filters;
    // Parts go in pairs, description then patterns; a last part without a partner is left out.
    // "A|*.a;*.b|B" gives "A (*.a *.b)".
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        filters << parts[i] + QStringLiteral(" (") + patterns + u')';
    }
    return filters.join(QStringLiteral(";;"));
}

QFileDialog *createFileDialog(QWidget *parent, const Fields &fields, const QString &dialogName, const QString &folder,
                              DialogPurpose purpose)
{
    auto *dialog = new QFileDialog(parent, fields.dialogTitle(dialogName), folder);
    dialog->setObjectName(dialogName);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    // Without this the added patterns would show, twice where the description already names them.
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    if (purpose == DialogPurpose::Open) {
        dialog->setAcceptMode(QFileDialog::AcceptOpen);
        dialog->setFileMode(QFileDialog::ExistingFile);
    } else {
        dialog->setAcceptMode(QFileDialog::AcceptSave);
        dialog->setFileMode(QFileDialog::AnyFile);
    }
    dialog->setNameFilter(nameFiltersOf(fields.dialogFilter(dialogName)));
    return dialog;
}

} // namespace kadrel
