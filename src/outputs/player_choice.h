#pragma once

// Which player the trial-run buttons and the panel's clip buttons drive:
// the built-in clip window or the external player. Set from key::PlayerChoice
// whenever it (or key::GraphModeChoice) changes; the dispatcher's k and b starts
// override it until the combo box changes again.

#include <QObject>

namespace kadrel {

class Fields;

enum class Player { BuiltIn = 0, External = 1 };

class PlayerChoice : public QObject {
    Q_OBJECT
public:
    explicit PlayerChoice(Fields &fields, QObject *parent = nullptr);

    Player player() const { return m_player; }
    void set(Player player) { m_player = player; }

private:
    void readCombo();

    Fields &m_fields;
    Player m_player = Player::BuiltIn;
};

} // namespace kadrel
