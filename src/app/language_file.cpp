/*
 * Turns the visible texts of the component table into a list of lines and back, matched purely by
 * position. lines() and apply() both walk the table from its last entry to its first and spend
 * exactly one line per entry, so they must keep the same order. lineFor() and the switch in
 * apply() mirror each other: a kind handled in one needs the matching case in the other.
 */
#include "language_file.h"

namespace kadrel {

namespace {

// "before|after" for buttons, "before/after" for dialogs: the first separator
// splits; a line without one gives an empty first part and the whole line as
// the second.
std::pair<QString, QString> splitAtFirst(const QString &line, QChar separator)
{
    const qsizetype at = line.indexOf(separator);
    if (at < 0)
        return {QString(), line};
    return {line.left(at), line.mid(at + 1)};
}

} // namespace

QString LanguageFile::lineFor(const Component &component) const
{
    const QString name = QString::fromUtf8(component.name.text);
    switch (component.kind) {
    case Kind::Edit:
    case Kind::Combo:
        return m_fields.hint(name);
    case Kind::Label:
    case Kind::CaptionLabel:
    case Kind::GroupBox:
    case Kind::Page:
    case Kind::Check:
        return m_fields.caption(name);
    case Kind::Button:
        return m_fields.caption(name) + u'|' + m_fields.hint(name);
    case Kind::FileDialog:
        return m_fields.dialogFilter(name) + u'/' + m_fields.dialogTitle(name);
    case Kind::Spin:
    case Kind::Other:
        // These kinds still yield an empty line, which holds their place; dropping it would shift
        // the texts of all later components.
        break;
    }
    return {};
}

QStringList LanguageFile::lines() const
{
    QStringList out;
    const auto table = m_fields.table();
    for (auto it = table.rbegin(); it != table.rend(); ++it)
        out.append(lineFor(*it));
    return out;
}

void LanguageFile::apply(const QStringList &lines)
{
    const auto table = m_fields.table();
    qsizetype next = 0;
    for (auto it = table.rbegin(); it != table.rend(); ++it) {
        // A list that is too short does not stop the loop: the remaining components have their
        // texts set to empty.
        const QString line = next < lines.size() ? lines.at(next) : QString();
        ++next;
        const QString name = QString::fromUtf8(it->name.text);
        switch (it->kind) {
        case Kind::Edit:
        case Kind::Combo:
            m_fields.setHint(name, line);
            break;
        case Kind::Label:
        case Kind::CaptionLabel:
        case Kind::GroupBox:
        case Kind::Page:
        case Kind::Check:
            m_fields.setCaption(name, line);
            break;
        case Kind::Button: {
            // "Save|Now|here" gives the caption "Save" and the hint "Now|here", so a caption must
            // not contain the bar itself.
            const auto [caption, hint] = splitAtFirst(line, u'|');
            m_fields.setCaption(name, caption);
            m_fields.setHint(name, hint);
            break;
        }
        case Kind::FileDialog: {
            const auto [filter, title] = splitAtFirst(line, u'/');
            m_fields.setDialogFilter(name, filter);
            m_fields.setDialogTitle(name, title);
            break;
        }
        case Kind::Spin:
        case Kind::Other:
            break;
        }
    }
}

} // namespace kadrel
