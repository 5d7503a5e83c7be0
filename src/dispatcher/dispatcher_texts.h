/*
 * Russian wording of the dispatcher and planner messages, kept in one place so that the code
 * refers to each text by name.
 */
#pragma once

// The dispatcher's fixed texts, as the operator sees them.

#include <QString>

namespace kadrel::text {

// Being inline, each text is one object shared by the sources that include the header;
// QStringLiteral stores it as UTF-16, so nothing is converted at run time.
inline const QString Working = QStringLiteral("Работаем!");
inline const QString WaitingForUpdate = QStringLiteral("Жду обновления расписания");
inline const QString WaitingTypeCode = QStringLiteral("FU");
inline const QString NoPlanLoaded = QStringLiteral("Не загружено расписание диспетчера");
inline const QString AlreadyRunning = QStringLiteral("ЦУП уже запущен!");
inline const QString BadPlanMainWindow =
    QStringLiteral("Ошибочное расписание диспетчера. \"Загрузка план-файла\" не отмечено.");
// Same first sentence as BadPlanMainWindow without the remark about loading; keep the two in step.
inline const QString BadPlanPanel = QStringLiteral("Ошибочное расписание диспетчера");
inline const QString NoPlanFile = QStringLiteral("Не задан план-файл для ЦУП!");
inline const QString ResumeNeedsPlanLoading = QStringLiteral("Не включена автоматическая загрузка сценария диспетчера");
inline const QString Explanation =
    QStringLiteral("ЦУП= центр управления прокатом, содержит модули для автоматизации вывода информации.");
inline const QString StringFileLoadFailed = QStringLiteral("Ошибка загрузки файла строки!!");
// A bare file name without a folder, not a message.
inline const QString StateFileName = QStringLiteral("str_disp.txt");
// A plan-file path starting with this character is the field's placeholder text.
inline constexpr char16_t PlanPathPlaceholderStart = u'Ф';

// Planner::add shows this when the start or the stop does not parse.
inline const QString PlannerBadDateTime = QStringLiteral("Ошибка в заданном значении даты или времени.");
inline const QString PlannerOverwriteTitle = QStringLiteral("ВНИМАНИЕ");
inline const QString PlannerOverwriteQuestion = QStringLiteral("Заменить существующий файл ?");
// Planner::save shows this for every answer except Yes.
inline const QString PlannerNotSaved = QStringLiteral("План-файл не создан!");

} // namespace kadrel::text
