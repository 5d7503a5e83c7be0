#pragma once

// A list of plan lines: the dispatcher's plan list (key::CurrentPlanList) and
// the planner's list (key::PlannerList). The operator may edit it by hand;
// every change emits changed().
// Start moments are parsed once per row and kept until the rows change.

#include <QDateTime>
#include <QObject>
#include <QStringList>

#include <optional>
#include <vector>

namespace kadrel {

class PlanList : public QObject {
    Q_OBJECT
public:
    explicit PlanList(QObject *parent = nullptr);

    const QStringList &rows() const { return m_rows; }
    int size() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.isEmpty(); }

    void setRows(const QStringList &rows); // no signal when nothing changes
    void append(const QString &row);
    void clear() { setRows({}); }
    // Reads the whole file before replacing the rows, so a failed read leaves
    // the list as it was. Throws kadrel::Error with the file error's text.
    void load(const QString &path);

    // A plan-file's rows with their start moments parsed for a year: made by
    // read() on any thread, taken in one step by adopt().
    struct Parsed {
        QStringList rows;
        std::vector<qint64> startKeys;
        int year = 0;
    };
    // Throws kadrel::Error as load() does.
    static Parsed read(const QString &path, int currentYear);
    void adopt(Parsed parsed); // always emits changed()
    // Counts the changes of the rows.
    quint64 revision() const { return m_revision; }

    struct Match {
        int row = -1;
        QDateTime start;
    };
    // Walks from the top, skipping blank rows, to the first row whose start is
    // not earlier than the moment with the given local sort key. A row whose
    // start is not a valid date-time ends the walk with the conversion error.
    std::optional<Match> findFirstStartingFrom(qint64 notBeforeKey, int currentYear) const;

signals:
    void changed();

private:
    qint64 startKey(int row, int currentYear) const;
    static qint64 keyOf(const QString &row, int currentYear);

    QStringList m_rows;
    mutable std::vector<qint64> m_startKeys; // cache; see startKey()
    mutable int m_keysYear = 0;
    quint64 m_revision = 0;
};

} // namespace kadrel
