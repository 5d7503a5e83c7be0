#pragma once

// "str_disp.txt" in the program folder: the plan line of the last start cycle
// that had a line to start, so that a restart within its time can resume it.
// Written whole, so a crash during the write never leaves an empty or half line.

#include <QString>

namespace kadrel {

class StateFile {
public:
    explicit StateFile(const QString &programFolder);
    QString path() const { return m_path; }
    // The first line, or an empty text when there is no file. Throws
    // kadrel::Error when the file exists but cannot be read.
    QString read() const;
    void write(const QString &line) const; // throws kadrel::Error

private:
    QString m_path;
};

} // namespace kadrel
