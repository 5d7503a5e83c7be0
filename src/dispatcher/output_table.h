#pragma once

// Type letter -> the operations of that output kind. A letter nobody has
// registered gets the default entry: its start reports that the output is not
// connected, its stop does nothing.

#include "output_operations.h"

#include <QHash>

namespace kadrel {

class Notifier;

class OutputTable
{
  public:
    explicit OutputTable(Notifier &notifier);
    ~OutputTable();

    // The table does not own the operations; they must outlive it or be
    // unregistered (registerOutput with nullptr).
    void registerOutput(QChar letter, OutputOperations *operations);
    OutputOperations &operations(QChar letter) const;

  private:
    class Unconnected;
    std::unique_ptr<Unconnected> m_unconnected;
    QHash<QChar, OutputOperations *> m_entries;
};

} // namespace kadrel
