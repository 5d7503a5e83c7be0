#pragma once

// "kadrel_lang.cfg": the visible texts of the main window, one line per
// component in the settings file's order (reverse creation order). Plain
// Windows-1251, CR LF. The line's meaning depends on the component's kind.

#include "settings/fields.h"

#include <QStringList>

namespace kadrel {

class LanguageFile {
public:
    explicit LanguageFile(Fields &fields) : m_fields(fields) {}

    QString lineFor(const Component &component) const;
    QStringList lines() const; // the whole file
    // Applies lines positionally; components beyond the end get empty lines.
    void apply(const QStringList &lines);

private:
    Fields &m_fields;
};

} // namespace kadrel
