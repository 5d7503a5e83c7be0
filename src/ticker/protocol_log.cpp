/*
 * Serves a bounded list of text lines to item views as a flat, one-column model that drops its
 * oldest line to make room for a new one.
 */
#include "protocol_log.h"

namespace kadrel {

ProtocolLog::ProtocolLog(QObject *parent) : QAbstractListModel(parent)
{
    setObjectName(QStringLiteral("MemoLog"));
}

int ProtocolLog::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_lines.size());
}

QVariant ProtocolLog::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_lines.size() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return m_lines.at(index.row());
}

void ProtocolLog::append(const QString &line)
{
    // With 10000 lines held, row 0 goes first and the new line then lands at row 9999; each of the
    // two changes is announced to the views separately.
    if (m_lines.size() >= maxRows) {
        beginRemoveRows({}, 0, 0);
        m_lines.removeFirst();
        endRemoveRows();
    }
    const int row = int(m_lines.size());
    beginInsertRows({}, row, row);
    m_lines.append(line);
    endInsertRows();
}

void ProtocolLog::clear()
{
    if (m_lines.isEmpty())
        return;
    beginResetModel();
    m_lines.clear();
    endResetModel();
}

} // namespace kadrel
