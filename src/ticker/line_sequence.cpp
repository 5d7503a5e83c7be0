/*
 * Walks a string block line by line, lets a pending phrase cut in, and hands a protocol record
 * over for each finished line. peek looks ahead and changes nothing, take gives out the line to
 * draw, and finish, called once that line is on screen, clears the phrase and moves on through
 * advance. They share the line position and the pending flag, so each take needs its finish before
 * the next take.
 */
#include "line_sequence.h"

#include "common/clock.h"
#include "common/context.h"
#include "common/error.h"
#include "common/notifier.h"
#include "display_protocol.h"
#include "line_plan.h"
#include "settings/fields.h"
#include "settings/keys.h"
#include "string_block.h"

#include <QLoggingCategory>

namespace kadrel {

namespace {

Q_LOGGING_CATEGORY(sequenceLog, "kadrel.ticker")

} // namespace

LineSequence::LineSequence(Context &context, StringBlock &block, DisplayProtocol &protocol)
    : m_context(context), m_block(block), m_protocol(protocol)
{
}

LineSequence::Line LineSequence::peek() const
{
    if (m_manualPending)
        return {m_linePosition - 1, m_manualPhrase, true};
    // Cut without logging, since take logs the same cut when the line is really taken.
    return {m_linePosition, LinePlan::cut(LinePlan::textOf(m_block.textAt(m_linePosition))), false};
}

LineSequence::Line LineSequence::take()
{
    if (m_manualPending) {
        m_linePosition -= 1;
        return {m_linePosition, m_manualPhrase, true};
    }
    return {m_linePosition, shownLine(LinePlan::textOf(m_block.textAt(m_linePosition))), false};
}

std::optional<QString> LineSequence::finish(const Line &line, const QDateTime &shownAt)
{
    m_manualPending = false;

    // The record describes the line on screen, so it is taken before the position advances.
    ProtocolEntry entry;
    entry.passCounter = m_passCounter;
    entry.index = line.manual ? QString() : m_block.indexAt(line.position);
    entry.tariff = m_block.tariffAt(line.position);
    entry.text = line.text;
    entry.shownAt = shownAt;
    if (!m_block.countsEqual() && !m_unequalCountsLogged) {
        // The records go on, with the index or tariff of a missing line empty.
        qCWarning(sequenceLog).noquote()
            << QStringLiteral(
                   "the lists of the string block have different lengths (texts %1, indexes %2, tariffs %3): "
                   "protocol records of lines beyond a shorter list leave its field empty")
                   .arg(m_block.texts().size())
                   .arg(m_block.indexes().size())
                   .arg(m_block.tariffs().size());
        m_unequalCountsLogged = true;
    }

    // Done before the record is written, so a failing protocol does not hold the string on the
    // same line.
    advance();

    try {
        m_protocol.record(entry);
    } catch (const std::exception &e) {
        return QString::fromLocal8Bit(e.what());
    }
    return std::nullopt;
}

void LineSequence::advance()
{
    // An empty block meets this at once (0 >= -1), so each finished line then counts as a pass.
    if (m_linePosition >= int(m_block.texts().size()) - 1) {
        const QString startFile = m_context.fields.text(key::StartStringFile);
        if (!startFile.isEmpty() && m_context.fields.isOn(key::ReloadBlockEachPass)) {
            try {
                LoadStrFile(startFile);
                if (m_reloadFailing)
                    qCInfo(sequenceLog).noquote() << "the start string file is read again:" << startFile;
                m_reloadFailing = false;
            } catch (const Error &error) {
                // The block on air stays on air (a file being replaced is briefly missing); the reload is
                // tried again at the end of the next pass, and a failure that lasts is reported once.
                if (!m_reloadFailing)
                    m_context.notifier.error(error.text());
                m_reloadFailing = true;
            }
        }
        m_linePosition = 0;
        m_passCounter += 1;
    } else {
        m_linePosition += 1;
    }
    // startFromSaved thus resumes at the line after the last finished one.
    m_savedLinePosition = m_linePosition;
}

QString LineSequence::shownLine(const QString &text)
{
    const QString shown = LinePlan::cut(text);
    if (shown.size() != text.size())
        qCWarning(sequenceLog).noquote() << "a line of" << text.size() << "characters is cut to" << shown.size()
                                         << "for the screen:" << text.left(40) + QStringLiteral("…");
    return shown;
}

void LineSequence::pushManualPhrase(const QString &phrase)
{
    // Cut here once, so peek and take pass the phrase on as it is. A second phrase pushed before
    // the first is taken replaces it.
    m_manualPhrase = shownLine(phrase);
    m_manualPending = true;
}

void LineSequence::LoadStrFile(const QString &path)
{
    m_block.LoadStrFile(path, m_context.clock.now());
}

} // namespace kadrel
