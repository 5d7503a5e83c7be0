#pragma once

#include <QAbstractListModel>
#include <QStringList>

namespace kadrel {

// The visible protocol list key::ProtocolList: the records not yet written, the most
// recent maxRows of them (the rest stay pending in DisplayProtocol).
class ProtocolLog : public QAbstractListModel {
    Q_OBJECT
public:
    static constexpr int maxRows = 10000;

    explicit ProtocolLog(QObject *parent = nullptr);
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

    const QStringList &lines() const { return m_lines; }
    void append(const QString &line);
    void clear();

private:
    QStringList m_lines;
};

} // namespace kadrel
