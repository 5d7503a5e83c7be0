#pragma once

#include <QDateTime>
#include <QString>
#include <QTemporaryDir>

namespace kadrel::test {

// "DD.MM.YYYY hh:mm:ss[.zzz]" in local time.
QDateTime at(const QString &text);

// A temporary folder that stands in for the program folder.
class ProgramFolder {
public:
    ProgramFolder();
    QString path() const; // with a trailing separator
    QString file(const QString &name) const { return path() + name; }
    void write(const QString &name, const QByteArray &bytes) const;
    QByteArray read(const QString &name) const;

private:
    QTemporaryDir m_dir;
};

} // namespace kadrel::test
