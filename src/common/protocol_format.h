#pragma once

// The display protocol's formats, for the ticker that writes them and for the
// fleet that sends and reads them:
//   record: "<pass> повтор ;YYYYMMDD_hh_mm_ss;<index>;<tariff>;<text>"
//   file:   "YYYYMMDDHHMM.csv", named by the minute it was written (after
//           every record in it), and "YYYYMMDDHHMM_<suffix>.csv" beside it.
// Hours are 0 to 23 everywhere.

#include <QDateTime>
#include <QString>

#include <optional>

namespace kadrel::protocolformat {

QString record(int passCounter, const QDateTime &moment, const QString &index, const QString &tariff,
               const QString &text);
// The moment of a record (its second field); invalid for a line that is no record.
QDateTime recordMoment(const QString &line);

// "YYYYMMDDHHMM" of a moment: file names of one minute sort by it.
QString minuteOf(const QDateTime &moment);
// The file written at a moment.
QString fileName(const QDateTime &writtenAt);
// The minute a file name starts with; a name of either form.
QString fileMinute(const QString &name);
// "" for "YYYYMMDDHHMM.csv", the suffix for "YYYYMMDDHHMM_<suffix>.csv"
// (a non-empty suffix), nullopt for any other name.
std::optional<QString> fileNameSuffix(const QString &name);
// The name of the same minute with a suffix, which sorts after the plain name and before the next minute.
QString fileNameWithSuffix(const QString &name, const QString &suffix);

} // namespace kadrel::protocolformat
