/*
 * Assembles the slide-show output and connects it to its page: it builds the engine and the
 * SlideShow, registers the latter under "p" and binds the buttons that start it, choose its file
 * and switch direct output. The buttons for file and direct output only write fields, which take
 * effect when the show next reads them.
 */
#include "slide_show_page.h"

#include "app/file_dialog.h"
#include "settings/keys.h"
#include "app/main_window.h"
#include "common/context.h"
#include "settings/fields.h"
#include "common/guarded.h"
#include "impress_show.h"
#include "output_table.h"
#include "slide_show.h"

#include <QFileDialog>

namespace kadrel {

SlideShowPage::SlideShowPage(Context &context, MainWindow &mainWindow, OutputTable &outputs)
    : m_context(context), m_outputs(outputs), m_engine(std::make_unique<ImpressShow>(ImpressShow::defaultSetup())),
      m_slideShow(std::make_unique<SlideShow>(context, *m_engine, outputs))
{
    m_outputs.registerOutput(u'p', m_slideShow.get());
    // An empty OutputStart has no plan line, so load takes the file from key::SlideShowFile.
    mainWindow.bindButton(key::SlideShowStartButton,
                          [this] { guarded(m_context.notifier, [this] { m_slideShow->start(OutputStart{}); }); });
    mainWindow.bindButton(key::SlideShowChooseButton, [this, &mainWindow] {
        QFileDialog *dialog = createFileDialog(&mainWindow, m_context.fields, key::SlideShowDialog,
                                               m_context.programFolder, DialogPurpose::Open);
        connect(dialog, &QFileDialog::fileSelected, this,
                [this](const QString &path) { m_context.fields.setText(key::SlideShowFile, path); });
        // open() returns at once; the path arrives by signal, and a cancelled dialog leaves the
        // field unchanged.
        dialog->open();
    });
    // Direct output is read at every start and stop; the office needs no option of its own for it.
    mainWindow.bindButton(key::SlideShowDirectOnButton,
                          [this] { m_context.fields.setOn(key::SlideShowDirectOutput, true); });
    mainWindow.bindButton(key::SlideShowDirectOffButton,
                          [this] { m_context.fields.setOn(key::SlideShowDirectOutput, false); });
}

SlideShowPage::~SlideShowPage()
{
    // The table was given a raw pointer, so it is cleared before the members, m_slideShow among
    // them, are destroyed.
    m_outputs.registerOutput(u'p', nullptr);
}

} // namespace kadrel
