#pragma once

// The program's file dialogs: Qt's own (not the desktop's), opened with
// open() so no nested event loop runs, with the title and filter the field
// store holds for the dialog component (a translation may change them).

#include <QString>

class QFileDialog;
class QWidget;

namespace kadrel {

class Fields;

enum class DialogPurpose { Open, Save };

// "Строковые файлы (*.str)|*.str|Все|*.*" as Qt name filters ("a (*.x);;b (*.y)").
QString nameFiltersOf(const QString &dialogFilter);

// A dialog that deletes itself when closed; the caller connects fileSelected and calls open().
QFileDialog *createFileDialog(QWidget *parent, const Fields &fields, const QString &dialogName, const QString &folder,
                              DialogPurpose purpose);

} // namespace kadrel
