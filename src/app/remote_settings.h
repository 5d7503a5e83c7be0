#pragma once

// Settings changed from outside while the program runs (kadrelctl, over the
// single-instance channel), so that no change is lost when the program writes
// its settings at exit:
//   settings set KEY VALUE -> "ok": the field takes VALUE as if the operator
//                             typed it and the settings files are written whole;
//                             "error ..." for a value the field cannot hold or
//                             the file cannot store, and nothing changes
//   settings values        -> a JSON object: every setting's value as the file
//                             writes it; protected ones are left out

#include "settings/fields.h"

#include <QString>

#include <functional>
#include <optional>

namespace kadrel {

class RemoteSettings {
public:
    RemoteSettings(Fields &fields, std::function<void()> writeSettings)
        : m_fields(fields), m_writeSettings(std::move(writeSettings))
    {
    }

    // The answer, or nullopt when the line is not a settings request.
    std::optional<QString> handle(const QString &line);

private:
    QString set(const QString &key, const QString &value);
    QString values() const;

    Fields &m_fields;
    std::function<void()> m_writeSettings; // throws kadrel::Error when a file cannot be written
};

} // namespace kadrel
