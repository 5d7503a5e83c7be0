#pragma once

#include <QString>

#include <exception>
#include <optional>

namespace kadrel {

// An error whose text is shown to the operator as it stands (the general
// error handler shows it; fixed messages are passed on by their wrappers).
class Error : public std::exception {
public:
    explicit Error(QString text) : m_text(std::move(text)), m_utf8(m_text.toUtf8()) {}
    const QString &text() const { return m_text; }
    const char *what() const noexcept override { return m_utf8.constData(); }

private:
    QString m_text;
    QByteArray m_utf8;
};

// The conversion errors of the system, with the offending text in quotes.
Error invalidInteger(const QString &text);
Error invalidDateTime(const QString &text);

// Parses a decimal integer as the fields are read: leading and trailing
// spaces allowed, an optional sign, nothing else. Throws invalidInteger.
int parseInteger(const QString &text);
// The same reading, none where parseInteger throws.
std::optional<int> parseIntegerIfValid(const QString &text);

} // namespace kadrel
