#pragma once

// kadrelctl's standard error: every line it writes starts with "kadrelctl: ",
// so a cron mail or a pipeline's log tells the tool's complaints from the
// output of whatever else ran. A line that already starts so is kept as it is.

#include <QByteArray>
#include <QIODevice>

#include <cstdio>

namespace kadrelctl {

class ErrorLines : public QIODevice {
public:
    explicit ErrorLines(std::FILE *target);
    ~ErrorLines() override;

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override;

private:
    void writeLine(const QByteArray &line);

    std::FILE *m_target;
    QByteArray m_pending; // the start of a line not yet ended
};

} // namespace kadrelctl
