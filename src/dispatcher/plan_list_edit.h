#pragma once

// A plan list shown as plain text, one row per line, no word wrap, and
// edited by hand: every edit replaces the list's rows at once, so the next
// search sees it. A change of the list from elsewhere (a load, a stop, a date
// replacement) is shown with the operator's cursor and scroll position kept.

#include <QPlainTextEdit>
#include <QPointer>

namespace kadrel {

class PlanList;

class PlanListEdit : public QPlainTextEdit {
    Q_OBJECT
public:
    explicit PlanListEdit(PlanList &list, QWidget *parent = nullptr);

private:
    void showRows();
    void edited();

    QPointer<PlanList> m_list;
    bool m_showing = false;
};

} // namespace kadrel
