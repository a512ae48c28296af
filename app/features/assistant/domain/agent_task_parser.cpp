/*
 * Keywords turn one free-form note into a list of tasks. parseTasks() strips a leading command,
 * has the note cut into segments, derives a title from each, and runs the detectors for category,
 * priority, due date and target screen. The detectors do not depend on each other and keep no
 * state; in each of them the first match wins, so the order of the checks is part of the rules.
 * The time passed in as now fixes the ids, the creation time and the relative dates, so the same
 * note and now give the same tasks.
 */
#include "features/assistant/domain/agent_task_parser.h"
#include "features/assistant/domain/query_text.h"

#include <QRegularExpression>

namespace {

const QRegularExpression::PatternOptions caseless = QRegularExpression::CaseInsensitiveOption;

using query_text::hasAny;

QStringList nonBlank(const QStringList &pieces)
{
    QStringList out;
    for (const QString &p : pieces)
        if (!p.trimmed().isEmpty())
            out << p;
    return out;
}

QDateTime at(const QDate &day, int hour) { return QDateTime(day, QTime(hour, 0)); }

} // namespace

QStringList AgentTaskParser::splitIntoTaskSegments(const QString &text)
{
    // Line breaks come first, then separators, then commas before a verb, and a later cut is tried
    // only if the earlier one did not divide the note. Blank lines do not count: a note with one
    // filled line and an empty one goes on to the separators.
    static const QRegularExpression lineBreaks(QStringLiteral("[\\r\\n]+"));
    const QStringList lines = text.split(lineBreaks);
    if (lines.size() > 1) {
        QStringList filled;
        for (const QString &line : lines)
            if (!line.trimmed().isEmpty())
                filled << line.trimmed();
        if (filled.size() >= 2)
            return filled;
    }
    // A full stop needs blank space after it to separate, so a date such as 2.01 stays whole.
    // “kupić świece; zamówić wino” becomes two pieces, the semicolon and the joining words being
    // dropped.
    static const QRegularExpression separators(
        QStringLiteral("(?:;\\s*|\\.\\s+(?=[A-ZĄĆĘŁŃÓŚŹŻ0-9])|\\s+oraz\\s+|\\s+następnie\\s+|\\s+i jeszcze\\s+|"
                       "\\s+po drugie\\s+|\\s+kolejno\\s+)"),
        caseless);
    const QStringList pieces = text.split(separators);
    if (pieces.size() > 1)
        return nonBlank(pieces);
    // Commas are weak evidence, so they count only in a text above 60 characters and only before a
    // listed verb; the lookahead leaves the verb in its piece.
    if (text.contains(QLatin1Char(',')) && text.size() > 60) {
        static const QRegularExpression verbs(
            QStringLiteral(",\\s*(?=(?:pilnie|kupić|zadzwonić|spotkanie|przygotować|odebrać|zamówić|sprawdzić|"
                           "naprawić|odwiedzić))"),
            caseless);
        const QStringList byVerb = text.split(verbs);
        if (byVerb.size() > 1)
            return nonBlank(byVerb);
    }
    return {text};
}

QString AgentTaskParser::cleanupTitle(const QString &segment)
{
    static const QRegularExpression marker(QStringLiteral("^\\s*(?:\\d+[.)]|[-•*])\\s*"));
    QString title = segment;
    title.remove(marker);
    title = title.trimmed();
    // A long title is cut at its first comma, but only if more than 15 characters remain, so a
    // short opening word does not become the whole title.
    if (title.size() > 80 && title.contains(QLatin1Char(','))) {
        const QString head = title.left(title.indexOf(QLatin1Char(','))).trimmed();
        if (head.size() > 15)
            title = head;
    }
    if (!title.isEmpty())
        title[0] = title.at(0).toUpper();
    return title;
}

AgentTaskCategory AgentTaskParser::detectCategory(const QString &segment)
{
    // The groups are tested from the top, so “zamówić mszę” is liturgia through “msz”, although
    // “zamówi” stands in the last group.
    const QString s = segment.toLower();
    if (hasAny(s, {"akt", "metryk", "chrzest", "zaświadczeni", "ślub", "zgon", "kancelari", "kartotek", "rodzin",
                   "zapowiedzi", "pieczęć", "kiod", "dokument"}))
        return AgentTaskCategory::kancelaria;
    if (hasAny(s, {"msz", "intencj", "liturg", "nabożeństw", "suma", "organist", "ministrant", "lektor", "asyst",
                   "szafarz", "różaniec", "droga krzyżowa", "spowiedź"}))
        return AgentTaskCategory::liturgia;
    if (hasAny(s, {"rad", "spotkan", "bierzmow", "komuni", "oaz", "caritas", "chory", "kolęd", "wizytacj", "katechez",
                   "młodzież", "senior"}))
        return AgentTaskCategory::duszpasterstwo;
    if (hasAny(s, {"remont", "dach", "wino", "świec", "ogrzewan", "rachunk", "faktur", "prąd", "gaz", "cmentarz",
                   "sprzątani", "kupić", "zakup", "zamówi", "napraw"}))
        return AgentTaskCategory::gospodarcze;
    return AgentTaskCategory::ogolne;
}

AgentTaskPriority AgentTaskParser::detectPriority(const QString &segment)
{
    // An urgent word outranks a date: “pilnie na jutro” is p1Pilne, and “pomysł na jutro” is
    // p2Wazne, not a note.
    const QString s = segment.toLower();
    if (hasAny(s, {"piln", "natychmiast", "dzisiaj", "jak najszybciej", "na cito", "asap", "krytyczn", "awaria",
                   "ważne!"}))
        return AgentTaskPriority::p1Pilne;
    if (hasAny(s, {"jutro", "w poniedziałek", "we wtorek", "w środę", "w czwartek", "w piątek", "w sobotę",
                   "w niedzielę", "termin", "godz", "do "}))
        return AgentTaskPriority::p2Wazne;
    if (hasAny(s, {"pomyśleć", "zastanowić się", "może kiedyś", "pomysł", "notatka"}))
        return AgentTaskPriority::p4Notatka;
    return AgentTaskPriority::p3Standard;
}

std::optional<QDateTime> AgentTaskParser::detectDueDate(const QString &segment, const QDateTime &now)
{
    const QString s = segment.toLower();
    if (s.contains(QStringLiteral("dzisiaj")))
        return at(now.date(), 18);
    if (s.contains(QStringLiteral("jutro")))
        return at(now.addSecs(24 * 3600).date(), 12);
    if (s.contains(QStringLiteral("pojutrze")))
        return at(now.addSecs(48 * 3600).date(), 12);
    static const std::pair<const char *, int> weekdays[] = {{"poniedziałek", 1}, {"wtorek", 2}, {"środę", 3},
                                                            {"czwartek", 4},     {"piątek", 5}, {"sobotę", 6},
                                                            {"niedzielę", 7}};
    for (const auto &[name, number] : weekdays) {
        if (!s.contains(QString::fromUtf8(name)))
            continue;
        // Weekdays run from 1, Monday, to 7, Sunday. On a Thursday (4) “środę” gives 3 - 4 = -1,
        // so 6 days ahead; the current weekday gives 0 and means a week from now, never today.
        int ahead = number - now.date().dayOfWeek();
        if (ahead <= 0)
            ahead += 7;
        return at(now.addSecs(qint64(ahead) * 24 * 3600).date(), 12);
    }
    return std::nullopt;
}

std::optional<std::pair<QString, QString>> AgentTaskParser::detectActionTarget(const QString &segment)
{
    const QString s = segment.toLower();
    struct Row {
        std::initializer_list<const char *> fragments;
        const char *label;
        const char *route;
    };
    // The first matching row wins, so “chrzest i ślub” leads to /baptisms.
    static const Row rows[] = {
        {{"intencj", "msz"}, "Otwórz Księgę Intencji", "/intentions"},
        {{"chrzest"}, "Otwórz Księgę Chrztów", "/baptisms"},
        {{"ślub", "małżeństw"}, "Otwórz Księgę Ślubów", "/marriages"},
        {{"zgon", "pogrzeb"}, "Otwórz Księgę Zmarłych", "/funerals"},
        {{"komuni"}, "Otwórz Księgę I Komunii", "/first-communions"},
        {{"bierzmow"}, "Otwórz Księgę Bierzmowanych", "/confirmations"},
        {{"kartotek", "rodzin"}, "Otwórz Kartoteki Rodzin", "/families"},
        {{"zaświadczeni", "druk"}, "Otwórz Druk Kancelaryjny", "/printouts"},
    };
    for (const Row &row : rows)
        if (hasAny(s, row.fragments))
            return std::pair{QString::fromUtf8(row.label), QString::fromUtf8(row.route)};
    return std::nullopt;
}

QList<AgentTask> AgentTaskParser::parseTasks(const QString &text, const QDateTime &now)
{
    QString rest = text.trimmed();
    if (rest.isEmpty())
        return {};
    static const QRegularExpression command(
        QStringLiteral("^(asystencie|proszę|zanotuj|podyktuj|utwórz zadania|dodaj zadania|oto zadania|"
                       "zadania do zrobienia)[:\\s]+"),
        caseless);
    // This has to precede the split, or the command would end up in the first task's title. Only
    // one command is removed, and only at the start.
    rest.remove(command);
    rest = rest.trimmed();
    QList<AgentTask> tasks;
    const QStringList segments = splitIntoTaskSegments(rest);
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const QString segment = segments.at(i).trimmed();
        if (segment.size() < 3)
            continue;
        AgentTask t;
        // The index keeps ids apart although all tasks of a call share one now; segments that were
        // skipped leave gaps in the numbering.
        t.id = QStringLiteral("task_%1_%2").arg(now.toMSecsSinceEpoch()).arg(i);
        t.title = cleanupTitle(segment);
        // Even a changed first letter makes the title differ, so “kupić świece” keeps its original
        // words as the description.
        if (segment != t.title)
            t.description = segment;
        // The detectors get the full segment, not the title, so a date or keyword cut off after a
        // comma still counts.
        t.category = detectCategory(segment);
        t.priority = detectPriority(segment);
        t.dueDate = detectDueDate(segment, now);
        if (const auto target = detectActionTarget(segment)) {
            t.actionLabel = target->first;
            t.actionTarget = target->second;
        }
        t.createdAt = now;
        tasks << t;
    }
    return tasks;
}
