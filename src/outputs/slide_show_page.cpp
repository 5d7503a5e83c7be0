#include "slide_show_page.h"

#include "app/file_dialog_window.h"
#include "app/keys.h"
#include "app/main_window.h"
#include "common/context.h"
#include "common/fields.h"
#include "common/guarded.h"
#include "impress_show.h"
#include "output_table.h"
#include "slide_show.h"

#include <QFileDialog>

namespace kadrel
{

SlideShowPage::SlideShowPage(Context &context, MainWindow &mainWindow, OutputTable &outputs,
                             std::function<QString()> holdCode)
    : m_context(context), m_outputs(outputs), m_engine(std::make_unique<ImpressShow>(ImpressShow::defaultSetup())),
      m_slideShow(std::make_unique<SlideShow>(context, *m_engine, std::move(holdCode)))
{
    m_outputs.registerOutput(u'p', m_slideShow.get());
    const auto name = [](const char *key) { return QString::fromLatin1(key); };
    mainWindow.bindButton(name(key::SlideShowStartButton),
                          [this] { guarded(m_context.notifier, [this] { m_slideShow->start(OutputStart{}); }); });
    mainWindow.bindButton(name(key::SlideShowChooseButton), [this, &mainWindow, name] {
        QFileDialog *dialog = createFileDialog(&mainWindow, m_context.fields, name(key::SlideShowDialog),
                                               m_context.programFolder, DialogPurpose::Open);
        connect(dialog, &QFileDialog::fileSelected, this,
                [this, name](const QString &path) { m_context.fields.setText(name(key::SlideShowFile), path); });
        dialog->open();
    });
    // Direct output is read at every start and stop; the office needs no option of its own for it.
    mainWindow.bindButton(name(key::SlideShowDirectOnButton),
                          [this, name] { m_context.fields.setOn(name(key::SlideShowDirectOutput), true); });
    mainWindow.bindButton(name(key::SlideShowDirectOffButton),
                          [this, name] { m_context.fields.setOn(name(key::SlideShowDirectOutput), false); });
}

SlideShowPage::~SlideShowPage()
{
    m_outputs.registerOutput(u'p', nullptr);
}

} // namespace kadrel
