#include "output_table.h"

#include "common/notifier.h"
#include "dispatcher_texts.h"

namespace kadrel {

class OutputTable::Unconnected : public OutputOperations
{
  public:
    explicit Unconnected(Notifier &notifier) : m_notifier(notifier) {}
    bool isConnected() const override { return false; }
    void start(const OutputStart &) override { m_notifier.error(text::OutputNotConnected); }
    void stop(Hold) override {}

  private:
    Notifier &m_notifier;
};

OutputTable::OutputTable(Notifier &notifier) : m_unconnected(std::make_unique<Unconnected>(notifier)) {}

// Defined here because unique_ptr needs the complete Unconnected type to delete it.
OutputTable::~OutputTable() = default;

// Registering a letter again replaces its earlier entry.
void OutputTable::registerOutput(QChar letter, OutputOperations *operations)
{
    if (operations)
        m_entries.insert(letter, operations);
    else
        m_entries.remove(letter);
}

OutputOperations &OutputTable::operations(QChar letter) const
{
    // Looking up an unknown letter adds nothing to the table.
    OutputOperations *entry = m_entries.value(letter, nullptr);
    return entry ? *entry : *m_unconnected;
}

} // namespace kadrel
