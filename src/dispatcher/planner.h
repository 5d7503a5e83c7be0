#pragma once

// The planner page: a small editor of plan-files. Lines are typed into a
// masked line editor (key::PlannerLineEditor), checked and appended to the
// planner list (key::PlannerList), dates can be moved, and the list is
// saved as a plan-file.

#include "common/context.h"
#include "plan_list.h"

#include <QDate>
#include <QObject>

namespace kadrel {

class Planner : public QObject {
    Q_OBJECT
public:
    explicit Planner(const Context &context, QObject *parent = nullptr);

    PlanList &list() { return m_list; } // key::PlannerList

    // The line editor's input mask (QLineEdit::setInputMask) and length:
    // digits where the plan line has digits, a letter or digit for type, slot
    // and flags, 19 letters or digits of comment; every place may stay blank
    // ("_"), and a blank reads as a space.
    static QString editorInputMask();
    static constexpr int EditorMaxLength = 61;
    static constexpr QChar EditorBlank = u'_';
    // The editor's displayed text as a plan line: blanks read as spaces.
    static QString lineFromEditor(const QString &displayText);

    QString initialEditorText() const;              // today's line for a first start
    static QString templateLine(const QDate &date); // key::PlannerTemplateDate closed up

    // key::PlannerAddButton: appends the line when its start and stop date-times are
    // valid; otherwise shows "Ошибка в заданном значении даты или времени.".
    bool add(const QString &line);
    // key::PlannerOpenButton, after the file dialog: replaces the list by the file's lines.
    // A file that cannot be read goes to the general error handler; the list stays.
    void open(const QString &path);
    // key::PlannerSaveButton: the name the save dialog proposes, "pz" + today as DDMMYY.
    QString proposedFileName() const;
    // key::PlannerSaveButton, after the file dialog: writes the list, asking first when the
    // file exists ("Заменить существующий файл ?", captioned "ВНИМАНИЕ").
    void save(const QString &path);

    // key::PlannerHelpButton: the help text over the list (key::PlannerHelpText), shown or hidden.
    bool isHelpVisible() const { return m_helpVisible; }
    void toggleHelp();

    // key::RedateButton: every row containing from as "DD.MM.YY" gets to in both
    // date fields; positions after 41 (a comment) are dropped.
    void replaceDate(const QDate &from, const QDate &to);

signals:
    void helpVisibleChanged(bool visible);

private:
    void write(const QString &path);

    Context m_context;
    PlanList m_list;
    bool m_helpVisible = false;
};

} // namespace kadrel
