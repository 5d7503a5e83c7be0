#include "planner.h"

#include "common/clock.h"
#include "common/error.h"
#include "common/notifier.h"
#include "common/text_file.h"
#include "dispatcher_texts.h"
#include "guarded.h"
#include "plan_date_time.h"
#include "plan_line.h"

#include <QFileInfo>

namespace kadrel {

namespace {
QString dayText(const QDate &date)
{
    return date.toString(QStringLiteral("dd.MM.yy"));
}
} // namespace

Planner::Planner(const Context &context, QObject *parent) : QObject(parent), m_context(context) {}

QString Planner::editorInputMask()
{
    // '#': a digit (or sign) that may stay blank; 'n': a letter or digit that may stay blank.
    return QStringLiteral("##.##.## ##:##:##|n#|n#|##.##.## ##:##:##|nnnnnnnnnnnnnnnnnnn;_");
}

QString Planner::lineFromEditor(const QString &displayText)
{
    QString line = displayText;
    line.replace(EditorBlank, u' ');
    return line;
}

QString Planner::initialEditorText() const
{
    const QString today = dayText(m_context.clock.now().date());
    return today + QStringLiteral(" 17:00:30|k1|00|") + today + QStringLiteral(" 17:00:30|имя файла");
}

QString Planner::templateLine(const QDate &date)
{
    const QString day = dayText(date);
    return day + QStringLiteral(" 17:00:00|k1|00|") + day + QStringLiteral(" 17:00:30");
}

bool Planner::add(const QString &line)
{
    const PlanLine planLine(line);
    const int year = m_context.clock.now().date().year();
    if (!parsePlanDateTime(planLine.startText(), year) || !parsePlanDateTime(planLine.stopText(), year)) {
        m_context.notifier.message(text::PlannerBadDateTime);
        return false;
    }
    m_list.append(line);
    return true;
}

void Planner::open(const QString &path)
{
    guarded(m_context.notifier, [&] { m_list.load(path); });
}

QString Planner::proposedFileName() const
{
    return QStringLiteral("pz") + m_context.clock.now().date().toString(QStringLiteral("ddMMyy"));
}

void Planner::write(const QString &path)
{
    guarded(m_context.notifier, [&] { textfile::writeLines(path, m_list.rows()); });
}

void Planner::save(const QString &path)
{
    if (!QFileInfo::exists(path)) {
        write(path);
        return;
    }
    m_context.notifier.ask(text::PlannerOverwriteTitle, text::PlannerOverwriteQuestion, [this, path](Answer answer) {
        if (answer == Answer::Yes)
            write(path);
        else
            m_context.notifier.message(text::PlannerNotSaved);
    });
}

void Planner::toggleHelp()
{
    m_helpVisible = !m_helpVisible;
    emit helpVisibleChanged(m_helpVisible);
}

void Planner::replaceDate(const QDate &from, const QDate &to)
{
    const QString fromText = dayText(from);
    const QString toText = dayText(to);
    QStringList rows = m_list.rows();
    for (QString &row : rows)
        if (row.contains(fromText))
            row = toText + row.mid(8, 16) + toText + row.mid(32, 9);
    m_list.setRows(rows);
}

QString Planner::helpText()
{
    return QStringLiteral("Как составить сценарий (план-файл)\n"
                          "\n"
                          "Каждая строка плана описывает один вывод: когда его начать, что показать и когда закончить. "
                          "Поля стоят на постоянных местах строки, поэтому набирайте их точно по образцу.\n"
                          "\n"
                          "Пример:\n"
                          "13.10.10 12:10:30|s1|00|13.10.10 13:50:30\n"
                          "13 октября 2010 года в 12:10:30 запускается бегущая строка из файла, указанного "
                          "в строковом слоте 1 диспетчера, и в тот же день в 13:50:30 она останавливается.\n"
                          "\n"
                          "Первое поле - дата и время старта (ДД.ММ.ГГ чч:мм:сс), затем через \"|\" буква типа и цифра "
                          "слота (цифра 0 выбирает десятый слот), затем через \"|\" два флага, затем через \"|\" дата "
                          "и время стопа в том же виде.\n"
                          "\n"
                          "Буквы типа:\n"
                          "s - бегущая строка из строкового файла;\n"
                          "k - видеоклип во встроенном плеере;\n"
                          "b - видеоклип во внешнем плеере (BSPlayer);\n"
                          "p - слайд-шоу (презентация);\n"
                          "w - веб-страница;\n"
                          "t - трансляция с устройства видеозахвата;\n"
                          "f - Flash-ролик.\n"
                          "\n"
                          "Первый флаг:\n"
                          "z - при стопе клип не выгружается: он останавливается, а его окно прячется; следующий "
                          "старт того же типа возвращает окно остановленного клипа и продолжает его;\n"
                          "q - ставится вместо z в строке, после которой такой остановленный клип нужно выгрузить;\n"
                          "0 - обычный вывод: при стопе он выгружается.\n"
                          "Второй флаг не используется, пишите 0.\n"
                          "\n"
                          "Строки располагайте по возрастанию времени старта. Между стопом одной операции и следующим "
                          "стартом оставляйте не менее 0,2 секунды (при целых секундах - следующую секунду).\n"
                          "\n"
                          "Текст в конце строки после даты и времени стопа не обрабатывается: там можно написать "
                          "любой комментарий, например |новости.");
}

} // namespace kadrel
