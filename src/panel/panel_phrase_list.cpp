/*
 * Holds the phrases as a flat list model with its own single selection, separate from any view's.
 * Outside a list change, m_selected is either noSelection or an existing row: append() adds only
 * at the end, while replacing the list or removing the row clears it.
 */
#include "panel_phrase_list.h"

#include "common/text_file.h"

namespace kadrel {

PanelPhraseList::PanelPhraseList(QObject *parent) : QAbstractListModel(parent) {}

int PanelPhraseList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_phrases.size());
}

QVariant PanelPhraseList::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_phrases.size())
        return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return m_phrases.at(index.row());
    return {};
}

void PanelPhraseList::setPhrases(const QStringList &phrases)
{
    beginResetModel();
    m_phrases = phrases;
    endResetModel();
    select(noSelection);
}

void PanelPhraseList::append(const QString &phrase)
{
    const int row = int(m_phrases.size());
    // First and last new row, both inclusive: with three phrases, row 3 is announced.
    beginInsertRows({}, row, row);
    m_phrases.append(phrase);
    endInsertRows();
}

void PanelPhraseList::select(int row)
{
    // Normalised before the comparison, so with three phrases select(3) equals select(-1) and
    // emits nothing if nothing was selected.
    if (row < 0 || row >= m_phrases.size())
        row = noSelection;
    if (row == m_selected)
        return;
    m_selected = row;
    emit selectionChanged(row);
}

std::optional<QString> PanelPhraseList::selectedPhrase() const
{
    if (m_selected == noSelection)
        return std::nullopt;
    return m_phrases.at(m_selected);
}

bool PanelPhraseList::removeSelected()
{
    if (m_selected == noSelection)
        return false;
    const int row = m_selected;
    // Cleared while the phrase still exists, so listeners never see a selection pointing at a
    // removed row.
    select(noSelection);
    beginRemoveRows({}, row, row);
    m_phrases.removeAt(row);
    endRemoveRows();
    return true;
}

void PanelPhraseList::load(const QString &path)
{
    // The file is read before the list is touched; a failed read leaves phrases and selection as
    // they were.
    setPhrases(textfile::readLines(path, textfile::settingsFileMaxBytes));
}

void PanelPhraseList::save(const QString &path) const
{
    textfile::writeLines(path, m_phrases);
}

} // namespace kadrel
