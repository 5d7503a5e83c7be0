/*
 * Hides page sets by their switches at program start and shows them again after a correct
 * password. The two ways use separate tables, so a new page set that can be closed needs an entry
 * in both, or a login would leave it hidden.
 */
#include "admin_access.h"

#include "admin_access_pages.h"
#include "settings/keys.h"
#include "app/protected_settings.h"
#include "settings/fields.h"
#include "common/notifier.h"

namespace kadrel {

namespace {

struct ClosingSwitch {
    BoolKey closes;
    ComponentKey pageSet;
};

constexpr ClosingSwitch closingSwitches[] = {
    {key::CloseSettingsPages, key::SettingsPageSet},
    {key::CloseDispatcherPages, key::DispatcherPageSet},
    {key::CloseFtpPages, key::FtpPageSet},
    {key::CloseInternetPages, key::InternetPageSet},
};

// A login shows these, in this order; key::MediaPageSet is never closed but is shown all the same.
constexpr ComponentKey openedByLogin[] = {key::SettingsPageSet, key::DispatcherPageSet, key::FtpPageSet,
                                          key::MediaPageSet, key::InternetPageSet};

} // namespace

void AdminAccess::applyClosedAccess()
{
    // A switch that is off leaves its page set as it stands; nothing is shown here.
    for (const ClosingSwitch &s : closingSwitches)
        if (m_fields.isOn(s.closes))
            m_pages.setPageSetVisible(s.pageSet, false);
}

Login AdminAccess::login()
{
    if (!m_secrets.adminPasswordMatches(m_fields.text(key::AdminPasswordEntry))) {
        m_notifier.message(admintext::WrongPassword);
        return Login::Refused;
    }
    // The switches are not asked: all the listed sets are shown, whichever were closed.
    for (ComponentKey pageSet : openedByLogin)
        m_pages.setPageSetVisible(pageSet, true);
    m_notifier.message(admintext::AccessOpened);
    return Login::Opened;
}

} // namespace kadrel
