#pragma once

// The dispatcher's pages of the main window TForm1: "Диспетчер" (plan list
// key::CurrentPlanList, start, stop, plan-file choice, hide, explanation, string file
// slots), "Планировщик" (planner list, line editor, date controls, add,
// open, save, help, date replacement) and "Порты диспетчера" (pin tests,
// tone tests, port control). Everything is bound by component name and
// turned into calls of the dispatcher's logic; file dialogs are non-blocking.

#include "settings/typed_key.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QDate;
class QDateEdit;
class QFileDialog;
class QLineEdit;
class QStackedWidget;

namespace kadrel {

struct Context;
class Dispatcher;
class MainWindow;
class Planner;

class DispatcherPages : public QObject {
    Q_OBJECT
public:
    // The planner is the pages' own: nothing else uses it.
    DispatcherPages(Context &context, MainWindow &mainWindow, Dispatcher &dispatcher, QObject *parent = nullptr);
    ~DispatcherPages() override;

    Planner &planner() { return *m_planner; }

    // ---- "Диспетчер"
    void openPlanFileDialog();           // plan-file dialog; the choice goes to choosePlanFile
    void chooseStringSlotFile(int slot); // click on a string file slot, 0..9 = key::StringFileSlots
    void stringSlotFileChosen(int slot, const QString &path);

    // ---- "Планировщик"
    void addEditorLine();                       // the line editor's text to the list, when its date-times are valid
    void openPlannerFile();                     // plan-file dialog; the choice replaces the list
    void savePlannerFile();                     // save dialog in the program folder with the proposed name
    void replaceDates();                        // date replacement from key::RedateFrom to key::RedateTo
    void templateDateChosen(const QDate &date); // key::PlannerTemplateDate closed up on a date
    QString editorLine() const;                 // key::PlannerLineEditor read as a plan line

private:
    void buildDispatcherPage();
    void buildPlannerPage();
    void buildPortsPage();
    void setEditorText(const QString &line);
    QDateEdit *dateControl(ComponentKey key);
    // A file dialog titled and filtered from the table's dialog row, not yet
    // shown; chosen runs with the path the operator confirms.
    QFileDialog *fileDialog(ComponentKey dialogKey, const QString &folder, std::function<void(const QString &)> chosen);
    QFileDialog *planFileDialog(std::function<void(const QString &)> chosen);
    QString folderOf(const QString &path) const; // the file's folder, or the program folder
    // Runs operation; a kadrel::Error goes to the general error handler.
    void guarded(const std::function<void()> &operation);

    Context &m_context;
    MainWindow &m_mainWindow;
    Dispatcher &m_dispatcher;
    std::unique_ptr<Planner> m_planner;
    QLineEdit *m_editor = nullptr;
    QStackedWidget *m_plannerStack = nullptr;
    QDateEdit *m_templateDate = nullptr;
    QDateEdit *m_redateFrom = nullptr;
    QDateEdit *m_redateTo = nullptr;
};

} // namespace kadrel
