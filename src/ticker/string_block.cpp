/*
 * Holds the three lists in memory and moves them to and from files. The setters store the new data
 * first and emit changed() afterwards, so a slot that reads the block sees the new content.
 * Loading picks a parser by the file extension and hands its result to replace(); saving takes its
 * lines from stringfile::processedLines.
 */
#include "string_block.h"

#include "common/error.h"
#include "common/text_file.h"
#include "sample_block.h"
#include "string_file.h"

namespace kadrel {

namespace {

// Looks at the last path component alone, so a dot in a directory name does not count: "a.b/list"
// gives an empty string, "x/list.old.txt" gives ".txt".
QString extensionOf(const QString &path)
{
    const QString name = path.mid(path.lastIndexOf(u'/') + 1);
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? QString() : name.mid(dot);
}

} // namespace

StringBlock::StringBlock(QObject *parent) : QObject(parent), m_content(sampleBlock()) {}

bool StringBlock::countsEqual() const
{
    return m_content.texts.size() == m_content.indexes.size() && m_content.texts.size() == m_content.tariffs.size();
}

void StringBlock::replace(const StringBlockContent &content)
{
    m_content = content;
    emit changed();
}

void StringBlock::setTexts(const QStringList &texts)
{
    m_content.texts = texts;
    emit changed();
}

void StringBlock::setIndexes(const QStringList &indexes)
{
    m_content.indexes = indexes;
    emit changed();
}

void StringBlock::setTariffs(const QStringList &tariffs)
{
    m_content.tariffs = tariffs;
    emit changed();
}

void StringBlock::setTariffAt(int i, const QString &tariff)
{
    // An equal value emits nothing. TickerEngine::prepareLine() writes the corrected tariff back
    // for each line it shows, and without this test each of them would signal a change.
    if (i < 0 || i >= m_content.tariffs.size() || m_content.tariffs.at(i) == tariff)
        return;
    m_content.tariffs[i] = tariff;
    emit changed();
}

void StringBlock::LoadStrFile(const QString &path, const QDateTime &now)
{
    const QString extension = extensionOf(path);
    const bool source = extension == QLatin1String(".txt");
    if (!source && extension != QLatin1String(".str"))
        throw Error(QStringLiteral("Cannot load string file \"%1\": its extension must be \".txt\" or \".str\", "
                                   "in lower case")
                        .arg(path));
    const QStringList lines = textfile::readLines(path, textfile::contentFileMaxBytes);
    const auto progress = [this](int done, int total) { emit loadProgress(done, total); };
    replace(source ? stringfile::parseSource(lines, now, progress) : stringfile::parseProcessed(lines, progress));
}

SaveOutcome StringBlock::SaveStrFile(const QString &path) const
{
    if (m_content.texts.isEmpty())
        return SaveOutcome::NothingToSave;
    textfile::writeLines(path, stringfile::processedLines(m_content));
    return SaveOutcome::Saved;
}

} // namespace kadrel
