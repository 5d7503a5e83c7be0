/*
 * Builds the dispatcher, planner and ports pages in the main window and ties their controls to the
 * Dispatcher, its Signalling and a Planner owned here. Widgets are installed under the keys of the
 * fields and buttons they stand for, and clicks are bound by the same keys. File choices share one
 * path: fileDialog() prepares a dialog, the caller adjusts and opens it, and the chosen path comes
 * back later through guarded(), which passes errors to the notifier. Planner lines are typed into
 * a masked editor, so setEditorText() and editorLine() convert between plan text and mask.
 */
#include "dispatcher_pages.h"

#include "app/file_dialog.h"

#include "settings/keys.h"
#include "app/main_window.h"
#include "common/clock.h"
#include "common/context.h"
#include "settings/fields.h"
#include "dispatcher.h"
#include "common/guarded.h"
#include "plan_list_edit.h"
#include "planner.h"
#include "signalling.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QDateEdit>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <array>

namespace kadrel {

namespace {

// Appended by the file dialogs to a name typed without a suffix: "may" becomes "may.pln".
const char *const planFileSuffix = "pln";
const char *const dateDisplayFormat = "dd.MM.yy";

// Fixed places of a plan line in the line editor: date-times, type, slot and
// flags (positions 1-41); the comment follows.
constexpr int editorLayoutLength = 41;

// The frequency fields whose click sounds a test tone.
constexpr std::array<IntKey, 6> toneTestKeys{key::StringStartToneHz, key::StringStopToneHz, key::StartToneHz,
                                             key::StopToneHz,        key::SlideStartToneHz, key::SlideStopToneHz};

} // namespace

// The planner is created in the initializer list because buildPlannerPage() already needs its list
// and its first editor text.
DispatcherPages::DispatcherPages(Context &context, MainWindow &mainWindow, Dispatcher &dispatcher, QObject *parent)
    : QObject(parent), m_context(context), m_mainWindow(mainWindow), m_dispatcher(dispatcher),
      m_planner(std::make_unique<Planner>(context))
{
    buildDispatcherPage();
    buildPlannerPage();
    buildPortsPage();
}

DispatcherPages::~DispatcherPages() = default;

void DispatcherPages::guarded(const std::function<void()> &operation)
{
    // The qualified name is needed: inside the class a plain guarded would find this member
    // instead of the free function.
    kadrel::guarded(m_context.notifier, operation);
}

// ---- "Диспетчер"

void DispatcherPages::buildDispatcherPage()
{
    MainWindow &window = m_mainWindow;
    Fields &fields = m_context.fields;

    auto *planPanel = new QWidget;
    auto *layout = new QVBoxLayout(planPanel);
    layout->setContentsMargins(0, 0, 0, 0);
    const QString caption = fields.caption(key::CurrentPlanList);
    if (!caption.isEmpty())
        layout->addWidget(new QLabel(caption));
    // The widget is given the dispatcher's own list, the one its search runs over, not a list kept
    // by the page.
    auto *planList = new PlanListEdit(m_dispatcher.planList());
    planList->setObjectName(key::CurrentPlanList.name());
    planList->setMinimumHeight(120);
    layout->addWidget(planList);
    // The panel goes into the place of the key, since it holds the caption as well; the list
    // inside carries the key's object name.
    window.install(key::CurrentPlanList, planPanel);

    window.bindButton(key::DispatcherStart,
                      [this] { guarded([this] { m_dispatcher.startButton(StartButton::MainWindow); }); });
    window.bindButton(key::DispatcherStop, [this] { guarded([this] { m_dispatcher.stopButton(); }); });
    // Not wrapped here: only the later choice of a file does the work, and fileDialog() guards
    // that.
    window.bindButton(key::ChoosePlanFileButton, [this] { openPlanFileDialog(); });
    window.bindButton(key::HideMainWindowButton, [this] { guarded([this] { m_dispatcher.hideMainWindow(); }); });
    window.bindButton(key::ExplainDispatcherButton, [this] { guarded([this] { m_dispatcher.explain(); }); });

    window.showTextAsHint(key::PlanFilePath);
    for (int slot = 0; slot < int(std::size(key::StringFileSlots)); ++slot) {
        window.showTextAsHint(key::StringFileSlots[slot]);
        // The slot number is captured by value, as the loop variable is gone by the time of the
        // click.
        window.bindClick(key::StringFileSlots[slot], [this, slot] { chooseStringSlotFile(slot); });
    }
}

QString DispatcherPages::folderOf(const QString &path) const
{
    const QFileInfo file(path);
    // For an existing file /plans/may.pln the dialog opens in /plans; an empty path, a missing
    // file or a folder leads to the program folder.
    if (!path.trimmed().isEmpty() && file.isFile())
        return file.absolutePath();
    return m_context.programFolder;
}

// Returns the dialog unopened, so that callers can still set suffix, mode and options. A cancelled
// dialog emits no fileSelected, and chosen does not run.
QFileDialog *DispatcherPages::fileDialog(ComponentKey dialogKey, const QString &folder,
                                         std::function<void(const QString &)> chosen)
{
    const Fields &fields = m_context.fields;
    const QString dialogName = dialogKey;
    auto *dialog = createFileDialog(&m_mainWindow, fields, dialogName, folder, DialogPurpose::Open);
    connect(dialog, &QFileDialog::fileSelected, this,
            [this, chosen = std::move(chosen)](const QString &path) { guarded([&] { chosen(path); }); });
    return dialog;
}

QFileDialog *DispatcherPages::planFileDialog(std::function<void(const QString &)> chosen)
{
    QFileDialog *dialog =
        fileDialog(key::PlanFileDialog, folderOf(m_context.fields.text(key::PlanFilePath)), std::move(chosen));
    dialog->setDefaultSuffix(QString::fromLatin1(planFileSuffix));
    return dialog;
}

void DispatcherPages::openPlanFileDialog()
{
    // open() returns at once; the path arrives through the callback when the operator accepts the
    // dialog.
    planFileDialog([this](const QString &path) { m_dispatcher.choosePlanFile(path); })->open();
}

void DispatcherPages::chooseStringSlotFile(int slot)
{
    const TextKey slotKey = key::StringFileSlots[slot];
    fileDialog(key::StringSlotDialog, folderOf(m_context.fields.text(slotKey)), [this, slot](const QString &path) {
        stringSlotFileChosen(slot, path);
    })->open();
}

void DispatcherPages::stringSlotFileChosen(int slot, const QString &path)
{
    m_context.fields.setText(key::StringFileSlots[slot], path);
}

// ---- "Планировщик"

QDateEdit *DispatcherPages::dateControl(ComponentKey key)
{
    auto *control = new QDateEdit(m_context.clock.now().date());
    control->setObjectName(key.name());
    control->setDisplayFormat(QString::fromLatin1(dateDisplayFormat));
    // Needed beyond its looks: QDateEdit::calendarWidget() gives no calendar without the popup,
    // and buildPlannerPage() connects to the one of the template date.
    control->setCalendarPopup(true);
    m_mainWindow.install(key, control);
    return control;
}

void DispatcherPages::buildPlannerPage()
{
    MainWindow &window = m_mainWindow;

    // The help text lies over the list: the two share one place.
    m_plannerStack = new QStackedWidget;
    m_plannerStack->setObjectName(QStringLiteral("PlannerListOrHelp"));
    m_plannerStack->setMinimumHeight(160);
    auto *list = new PlanListEdit(m_planner->list());
    list->setObjectName(key::PlannerList.name());
    auto *help = new QPlainTextEdit(m_context.fields.text(key::PlannerHelpText));
    help->setObjectName(key::PlannerHelpText.name());
    help->setReadOnly(true);
    m_plannerStack->addWidget(list);
    m_plannerStack->addWidget(help);
    // Sets the page for the planner's present state; the connection below follows later changes
    // only. The cast gives both branches of the choice a common type.
    m_plannerStack->setCurrentWidget(m_planner->isHelpVisible() ? static_cast<QWidget *>(help) : list);
    // The stack is the context object, so the connection ends with it, and with it the list and
    // help widgets it owns.
    connect(m_planner.get(), &Planner::helpVisibleChanged, m_plannerStack, [this, list, help](bool visible) {
        m_plannerStack->setCurrentWidget(visible ? static_cast<QWidget *>(help) : list);
    });
    window.install(key::PlannerList, m_plannerStack);

    m_editor = new QLineEdit;
    m_editor->setObjectName(key::PlannerLineEditor.name());
    // The mask must be in place before setEditorText() below, whose text is fitted into it.
    m_editor->setInputMask(Planner::editorInputMask());
    QFont fixed = m_editor->font();
    fixed.setFamily(QStringLiteral("monospace"));
    // Where no family has the name "monospace", the hint still leads to a fixed-pitch font, which
    // keeps the columns of a plan line aligned.
    fixed.setStyleHint(QFont::Monospace);
    m_editor->setFont(fixed);
    setEditorText(m_planner->initialEditorText());
    window.install(key::PlannerLineEditor, m_editor);

    m_templateDate = dateControl(key::PlannerTemplateDate);
    // A date picked in the calendar, as the close-up of the original control;
    // typing a date into the control leaves the editor alone.
    QCalendarWidget *calendar = m_templateDate->calendarWidget();
    // clicked covers the mouse and activated the Enter key. A double click can raise both, which
    // only writes the same template line twice.
    connect(calendar, &QCalendarWidget::clicked, this, &DispatcherPages::templateDateChosen);
    connect(calendar, &QCalendarWidget::activated, this, &DispatcherPages::templateDateChosen);
    m_redateFrom = dateControl(key::RedateFrom);
    m_redateTo = dateControl(key::RedateTo);

    window.bindButton(key::PlannerAddButton, [this] { addEditorLine(); });
    window.bindButton(key::PlannerOpenButton, [this] { openPlannerFile(); });
    window.bindButton(key::PlannerSaveButton, [this] { savePlannerFile(); });
    window.bindButton(key::PlannerHelpButton, [this] { m_planner->toggleHelp(); });
    window.bindButton(key::RedateButton, [this] { replaceDates(); });
}

// Puts a plan line into the masked editor and replaces what was there.
void DispatcherPages::setEditorText(const QString &line)
{
    // A space of the comment is a blank place of the mask; the spaces of the
    // fixed layout are the mask's own.
    QString text = line;
    // Index 41 is the 42nd character, the first of the comment. In a line of 45 characters a space
    // at index 43 is replaced, while one at index 16 stays; a line of 41 or fewer is left as it
    // is.
    for (qsizetype i = editorLayoutLength; i < text.size(); ++i)
        if (text[i] == u' ')
            text[i] = Planner::EditorBlank;
    m_editor->setText(text);
}

QString DispatcherPages::editorLine() const
{
    // displayText() keeps the mask's blanks, which text() would strip; without them the characters
    // would move out of their fixed positions.
    return Planner::lineFromEditor(m_editor->displayText());
}

void DispatcherPages::templateDateChosen(const QDate &date)
{
    // A picked date overwrites the whole editor, including a line typed but not yet added.
    setEditorText(Planner::templateLine(date));
}

void DispatcherPages::addEditorLine()
{
    guarded([this] { m_planner->add(editorLine()); });
}

void DispatcherPages::openPlannerFile()
{
    planFileDialog([this](const QString &path) { m_planner->open(path); })->open();
}

void DispatcherPages::savePlannerFile()
{
    // Starts in the program folder, not in that of the current plan as planFileDialog() does.
    QFileDialog *dialog = fileDialog(key::PlanSaveDialog, m_context.programFolder,
                                     [this](const QString &path) { m_planner->save(path); });
    // fileDialog() creates its dialogs for opening, so the switch to saving is made here, before
    // the dialog is shown.
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    // Lets the operator type a name that does not exist yet.
    dialog->setFileMode(QFileDialog::AnyFile);
    // The planner asks before replacing a file; a question inside the dialog would wait for it.
    dialog->setOption(QFileDialog::DontConfirmOverwrite);
    dialog->setDefaultSuffix(QString::fromLatin1(planFileSuffix));
    dialog->selectFile(m_planner->proposedFileName());
    dialog->open();
}

void DispatcherPages::replaceDates()
{
    // Both dates are read at the moment of the press; changing the controls alone does nothing to
    // the list.
    guarded([this] { m_planner->replaceDate(m_redateFrom->date(), m_redateTo->date()); });
}

// ---- "Порты диспетчера"

void DispatcherPages::buildPortsPage()
{
    MainWindow &window = m_mainWindow;
    // Belongs to the Dispatcher and is captured by reference below, so the Dispatcher has to
    // outlive these bindings.
    Signalling &signalling = m_dispatcher.signalling();

    const std::array<std::tuple<ComponentKey, PinGroup, PinLevel>, 4> pinTests{{
        {key::StringPinOnButton, PinGroup::String, PinLevel::On},
        {key::StringPinOffButton, PinGroup::String, PinLevel::Off},
        {key::ClipPinOnButton, PinGroup::Clip, PinLevel::On},
        {key::ClipPinOffButton, PinGroup::Clip, PinLevel::Off},
    }};
    // Group and level are copied into each handler, because pinTests is a local that ends with
    // this method.
    for (const auto &[button, group, level] : pinTests)
        window.bindButton(button,
                          [this, &signalling, group, level] { guarded([&] { signalling.pinTest(group, level); }); });

    // The handler passes the key, not a number read now, so the frequency is not fixed when the
    // page is built.
    for (IntKey frequency : toneTestKeys)
        window.bindClick(frequency,
                         [this, &signalling, frequency] { guarded([&] { signalling.toneTest(frequency); }); });

    // The operator's click only: a value read from the settings file installs nothing here.
    if (auto *allow = qobject_cast<QCheckBox *>(window.component(key::AllowPortControl)))
        connect(allow, &QCheckBox::clicked, this,
                [this, &signalling] { guarded([&] { signalling.allowPortControl(); }); });
}

} // namespace kadrel
