#pragma once

// The control panel's fixed texts, as the operator sees them, and its files.

#include <QString>

namespace kadrel::paneltext {

// The caption is centred by hand: 41 spaces in front.
inline const QString WindowTitle = QString(41, u' ') + QStringLiteral("Панель ручного управления Kadrel7");
inline const QString TrayTip = QStringLiteral("Kadrel7");

inline const QString PhrasesFile = QStringLiteral("panel.txt");
inline const QString LanguageFile = QStringLiteral("panel_lang.cfg");
inline const QString NewVersionPhrase = QStringLiteral("Вышла новая версия Kadrel7!!");

inline const QString SelectPhraseFirst = QStringLiteral("Нужно выделить выводимую запись!");
inline const QString SelectRowToDelete = QStringLiteral("Необходимо выбрать строку из перечня !");
inline const QString CannotWriteFiles = QStringLiteral("Невозможно записать текущие настройки в файл panel_lang.cfg");
inline const QString DispatcherIsOn = QStringLiteral("Диспетчер включен!");
inline const QString ExitTitle = QStringLiteral("Выход из программы");
inline const QString ExitQuestion = QStringLiteral("Вы уверенны,что программа должна быть закрыта?");
// Tooltip of the output buttons while their output is not part of the program.
inline const QString OutputNotInstalled = QStringLiteral("Этот вывод не установлен");

} // namespace kadrel::paneltext
