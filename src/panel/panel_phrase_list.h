#pragma once

// The control panel's phrase list (key::panel::PhraseList): ordered phrases,
// duplicates and empty rows allowed, and at most one selected row, the operand of send,
// clock and delete. Kept in "panel.txt": one phrase per line, cp1251, CR LF.

#include <QAbstractListModel>
#include <QStringList>

#include <optional>

namespace kadrel {

class PanelPhraseList : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int noSelection = -1;

    explicit PanelPhraseList(QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    const QStringList &phrases() const { return m_phrases; }
    void setPhrases(const QStringList &phrases); // clears the selection
    void append(const QString &phrase);

    int selectedRow() const { return m_selected; }
    void select(int row); // out of range: no selection
    std::optional<QString> selectedPhrase() const;
    // Removes the selected row; afterwards nothing is selected. False when none was.
    bool removeSelected();

    // The whole file; throws kadrel::Error when it cannot be read.
    void load(const QString &path);
    // Written whole; throws kadrel::Error when it cannot be written.
    void save(const QString &path) const;

signals:
    void selectionChanged(int row);

private:
    QStringList m_phrases;
    int m_selected = noSelection;
};

} // namespace kadrel
