/*
 * Follows the combo box by reading it once at construction and again at each relevant change; a
 * text that matches neither known name leaves the player chosen before in place.
 */
#include "player_choice.h"

#include "settings/keys.h"
#include "settings/fields.h"

namespace kadrel {

PlayerChoice::PlayerChoice(Fields &fields, QObject *parent) : QObject(parent), m_fields(fields)
{
    readCombo();
    connect(&m_fields, &Fields::changed, this, [this](const QString &key) {
        if (key == QLatin1String(key::PlayerChoice) || key == QLatin1String(key::GraphModeChoice))
            readCombo();
    });
}

void PlayerChoice::readCombo()
{
    const QString text = m_fields.choice(key::PlayerChoice);
    if (text == QStringLiteral("Встроенный"))
        m_player = Player::BuiltIn;
    else if (text == QLatin1String("BSPlayer"))
        m_player = Player::External;
}

} // namespace kadrel
