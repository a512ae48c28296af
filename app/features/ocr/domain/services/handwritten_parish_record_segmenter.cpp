/*
 * Cuts the recognised text of a register page into entries and reads each with regular expressions
 * into a ParishRecordDto. segmentAndParse evens out the line ends, lets splitIntoActBlocks cut the
 * text, and passes each block that is long enough to parseSingleBlock. That function picks its
 * extractors by sacrament type and sets confidence and warnings. The extractors work independently
 * on the whole block, so the same words may feed several fields. Fixed patterns are function
 * statics compiled on first use; those built from labels are compiled on each call.
 */
#include "features/ocr/domain/services/handwritten_parish_record_segmenter.h"

#include "base/utils/ecma_regex.h"

#include <QRegularExpression>

namespace {

// Bits to be combined with "|"; caseSensitive is zero and merely names the absence of ignoreCase.
enum Flags { caseSensitive = 0, ignoreCase = 1, multiline = 2 };

// The rules are quoted as ECMAScript patterns; "multiline" lets "^" match at every line start.
QRegularExpression pattern(const QString &source, int flags)
{
    QRegularExpression re =
        EcmaRegex::compile(source, (flags & ignoreCase) ? EcmaRegex::Case::Insensitive : EcmaRegex::Case::Sensitive);
    // Added to the options already set, since setPatternOptions alone would replace them and lose
    // the case setting.
    if (flags & multiline)
        re.setPatternOptions(re.patternOptions() | QRegularExpression::MultilineOption);
    return re;
}

// Tells a group that took no part in the match from one that matched. captured() gives an empty
// string for the former, whereas capturedStart() gives -1. A failed match yields nullopt too, so
// callers may pass it in unchecked.
std::optional<QString> group(const QRegularExpressionMatch &m, int n)
{
    if (!m.hasMatch() || m.capturedStart(n) < 0)
        return std::nullopt;
    return m.captured(n);
}

// Bare ranges without brackets, so that they can be joined into larger character classes.
const QString upper = QStringLiteral("A-ZĄĆĘŁŃÓŚŹŻ");
const QString lower = QStringLiteral("a-ząćęłńóśźż");
// At least two letters, so an initial such as "J." is not a word. Under ignoreCase both classes
// also accept letters of the other case.
QString word() { return QStringLiteral("[") + upper + QStringLiteral("][") + lower + QStringLiteral("]+"); }

// Openings of an act, in Polish and Latin, all tied to the start of a line. A bare number needs
// one to three digits and then a dot or bracket: "125." opens an act, while a year such as "1853."
// does not.
const QString actStart = QStringLiteral(
    "^(?:(?:Akt|Nr|N\\.|L\\.|L\\.p\\.|Poz\\.)\\s*\\d+|^\\d{1,3}[\\.\\)]|Działo się|Dnia\\s+\\d{1,2}|Roku\\s+\\d{4}|"
    "Ochrzczono|Zawarli|Zmarł|Umarł|Natus|Baptisatus|Copulati|Obiit)");

struct PersonName {
    std::optional<QString> first;
    std::optional<QString> last;
};

// Filled by order of appearance in the text, not by label. fillPerson files the second one as the
// date of birth.
struct Dates {
    std::optional<QString> act;
    std::optional<QString> second;
};

// fatherFull already includes the surname, which is also held apart for a child entered without
// one. The mother's text includes her maiden name in brackets.
struct Parents {
    std::optional<QString> fatherFull;
    std::optional<QString> fatherSurname;
    std::optional<QString> mother;
    std::optional<QString> maiden;
};

QString sanitizeText(const QString &block)
{
    // Tab, line feed and carriage return are left in, as later patterns rely on line breaks. The
    // \x{..} notation belongs to PCRE, and this pattern is compiled by Qt directly.
    static const QRegularExpression controls(QStringLiteral("[\\x{00}-\\x{08}\\x{0B}\\x{0C}\\x{0E}-\\x{1F}]"));
    QString out = block;
    out.remove(controls);
    return out;
}

std::optional<QString> extractActNumber(const QString &block)
{
    // A labelled number is preferred and may carry a second part: "Akt 12/1853" gives "12/1853".
    static const QRegularExpression label =
        pattern(QStringLiteral("(?:Akt|Nr|N\\.|L\\.|L\\.p\\.|Poz\\.)\\s*([0-9]+(?:\\/[0-9]+)?)"), ignoreCase);
    if (const auto m = label.match(block); m.hasMatch())
        return m.captured(1);
    // Without a label, only a number at the very start of the block counts: "57. Jan" gives "57".
    static const QRegularExpression numbered = pattern(QStringLiteral("^(\\d{1,4})[\\.\\)]"), caseSensitive);
    if (const auto m = numbered.match(block.trimmed()); m.hasMatch())
        return m.captured(1);
    return std::nullopt;
}

// The position in the list gives the number: "marca" is at index 2 and becomes "03". An unknown
// word becomes "01", so a month added to the pattern in extractDates must be added here as well,
// or it would be dated January.
QString monthWordToNum(const QString &month)
{
    static const QStringList months{QStringLiteral("stycznia"), QStringLiteral("lutego"),   QStringLiteral("marca"),
                                    QStringLiteral("kwietnia"), QStringLiteral("maja"),     QStringLiteral("czerwca"),
                                    QStringLiteral("lipca"),    QStringLiteral("sierpnia"), QStringLiteral("września"),
                                    QStringLiteral("października"), QStringLiteral("listopada"), QStringLiteral("grudnia")};
    const qsizetype i = months.indexOf(month.toLower());
    return i < 0 ? QStringLiteral("01") : QStringLiteral("%1").arg(i + 1, 2, 10, QLatin1Char('0'));
}

QString pad2(const QString &s) { return s.rightJustified(2, QLatin1Char('0')); }

Dates extractDates(const QString &text)
{
    Dates d;
    // Day, month, year in the text, turned round for the result: "3.5.1853" becomes "1853-05-03".
    static const QRegularExpression numeric =
        pattern(QStringLiteral("(\\d{1,2})[\\.\\/-](\\d{1,2})[\\.\\/-](\\d{4})"), caseSensitive);
    QStringList found;
    auto it = numeric.globalMatch(text);
    while (it.hasNext()) {
        const auto m = it.next();
        // Kept as read: an impossible day or month is for the reviewer to see.
        found << m.captured(3) + QLatin1Char('-') + pad2(m.captured(2)) + QLatin1Char('-') + pad2(m.captured(1));
    }
    // One numeric date is enough to skip the written form, even if the block has both.
    if (!found.isEmpty()) {
        d.act = found.at(0);
        if (found.size() > 1)
            d.second = found.at(1);
        return d;
    }
    // Gives the first date only; the second stays absent. "dnia 5 marca 1853" becomes
    // "1853-03-05".
    static const QRegularExpression worded = pattern(
        QStringLiteral("dnia\\s+(\\d{1,2})\\s+(stycznia|lutego|marca|kwietnia|maja|czerwca|lipca|sierpnia|września|"
                       "października|listopada|grudnia)\\s+(\\d{4})"),
        ignoreCase);
    if (const auto m = worded.match(text); m.hasMatch())
        d.act = m.captured(3) + QLatin1Char('-') + monthWordToNum(m.captured(2)) + QLatin1Char('-') + pad2(m.captured(1));
    return d;
}

PersonName extractPersonName(const QString &text, const QString &labelHint = {})
{
    if (!labelHint.isEmpty()) {
        // The hint is inserted as regular expression source, so its "|" separates alternative
        // labels. It varies between callers, hence no static.
        const QRegularExpression hinted =
            pattern(QStringLiteral("(?:") + labelHint + QStringLiteral(")[:\\s]+(") + word() + QStringLiteral(")(?:\\s+(") +
                        word() + QStringLiteral("))?"),
                    ignoreCase);
        // A match by label ends the search even if only a first name follows it; the last name is
        // then absent.
        if (const auto m = hinted.match(text); m.hasMatch())
            return {group(m, 1), group(m, 2)};
    }
    // Takes the first two capitalised words in a row, the second possibly hyphenated. The prefix
    // of number or label is optional: "12. Jan Nowak-Lis" gives "Jan" and "Nowak-Lis".
    static const QRegularExpression plain = pattern(
        QStringLiteral("(?:^\\d+[\\.\\)]\\s*|^[A-Za-zĄĆĘŁŃÓŚŹŻąćęłńóśźż\\.\\s]*:\\s*)?(") + word() + QStringLiteral(")\\s+(") +
            word() + QStringLiteral("(?:-") + word() + QStringLiteral(")?)"),
        multiline);
    if (const auto m = plain.match(text); m.hasMatch())
        return {group(m, 1), group(m, 2)};
    return {};
}

Parents extractParents(const QString &text)
{
    Parents p;
    static const QRegularExpression father = pattern(
        QStringLiteral("(?:ojciec|syn|s\\.|ojca|stawił się)\\s*:?\\s*(") + word() + QStringLiteral(")(?:\\s+(") + word() +
            QStringLiteral("))?"),
        ignoreCase);
    if (const auto m = father.match(text); m.hasMatch()) {
        // Trimming removes the space left over when no surname was read: "ojciec Jan" gives "Jan".
        p.fatherFull = (m.captured(1) + QLatin1Char(' ') + group(m, 2).value_or(QString())).trimmed();
        p.fatherSurname = group(m, 2);
    }
    static const QRegularExpression mother = pattern(
        QStringLiteral("(?:matka|córka|c\\.|matki|małżonki)\\s*:?\\s*(") + word() +
            QStringLiteral(")(?:\\s+(?:z\\s*d\\.|de\\s*domo|z\\s*domu|nazwisko\\s*rodowe)\\s*(") + word() + QStringLiteral("))?"),
        ignoreCase);
    if (const auto m = mother.match(text); m.hasMatch()) {
        p.maiden = group(m, 2);
        // "matka Anna z domu Nowak" gives "Anna (z d. Nowak)", and "matka Anna" gives just "Anna".
        p.mother = p.maiden ? m.captured(1) + QStringLiteral(" (z d. ") + *p.maiden + QLatin1Char(')') : m.captured(1);
    }
    return p;
}

QStringList extractGodparents(const QString &text)
{
    // The list runs from the first label to the next full stop or line end.
    static const QRegularExpression list =
        pattern(QStringLiteral("(?:chrzestn[iy]|świadkowie|patrini|świadkami byli)\\s*:?\\s*([^.\\n]+)"), ignoreCase);
    const auto m = list.match(text);
    if (!m.hasMatch())
        return {};
    static const QRegularExpression separators = pattern(QStringLiteral("\\s+i\\s+|,\\s*|\\s+oraz\\s+"), caseSensitive);
    // In ECMAScript \w covers ASCII letters only, so the Polish ones are listed to keep them in
    // the names.
    static const QRegularExpression stray = pattern(QStringLiteral("[^\\w\\sĄĆĘŁŃÓŚŹŻąćęłńóśźż-]"), caseSensitive);
    QStringList out;
    for (QString piece : m.captured(1).split(separators)) {
        piece.remove(stray);
        piece = piece.trimmed();
        // Measured after cleaning and trimming: pieces of up to three characters are dropped, so
        // "Anna" stays and "Jan" alone does not.
        if (piece.size() > 3)
            out << piece;
    }
    return out;
}

std::optional<QString> extractPlace(const QString &text)
{
    static const QRegularExpression place = pattern(
        QStringLiteral("(?:w\\s*miejscowości|zamieszkał[ya]\\s*w|we\\s*wsi|parafia|w\\s+)(") + word() + QStringLiteral(")"),
        ignoreCase);
    return group(place.match(text), 1);
}

std::optional<QString> extractAddress(const QString &text)
{
    static const QRegularExpression address = pattern(
        QStringLiteral("(?:ul\\.|ulica|zam\\.)?\\s*([") + upper + QStringLiteral("][") + lower +
            QStringLiteral("\\s]+)\\s+(\\d{1,4}(?:\\s*\\/\\s*\\d{1,3})?)"),
        ignoreCase);
    const auto m = address.match(text);
    // The whole match is returned, with street label and house number: "ul. Polna 12/3" stays
    // complete.
    return m.hasMatch() ? std::optional<QString>(m.captured(0)) : std::nullopt;
}

std::optional<QString> extractNotes(const QString &text)
{
    static const QRegularExpression notes =
        pattern(QStringLiteral("(?:uwagi|adnotacja|marginalia)\\s*:?\\s*([^.\\n]+)"), ignoreCase);
    if (const auto m = notes.match(text); m.hasMatch())
        return m.captured(1).trimmed();
    return std::nullopt;
}

// The labels are regular expression source, as in extractPersonName. First name and optional
// surname come back as one string, which is empty when nothing was found; the marriage branch
// tests for that.
QString extractSpouse(const QString &text, const QString &labels)
{
    const QRegularExpression spouse = pattern(QStringLiteral("(?:") + labels + QStringLiteral(")\\s*:?\\s*(") + word() +
                                                  QStringLiteral("(?:\\s+") + word() + QStringLiteral(")?)"),
                                              ignoreCase);
    return group(spouse.match(text), 1).value_or(QString());
}

// The deductions made below do not reach these bounds: the lowest result is 0.65, for a baptism
// with neither full name nor date.
double clamp(double c) { return std::clamp(c, 0.4, 0.98); }

// What every entry about one person carries: its register, both dates, the name, the parents
// and the place.
void fillPerson(ParishRecordDto &e, const QString &type, const Dates &dates, const PersonName &name,
                const Parents &parents, const QString &block)
{
    e.sacramentType = type;
    e.dateOfSacrament = dates.act;
    e.dateOfBirth = dates.second;
    e.firstName = name.first;
    e.lastName = name.last;
    e.fatherName = parents.fatherFull;
    e.motherName = parents.mother;
    e.placeOrParish = extractPlace(block);
}

// Reads one block by the rules of its register. The type is compared in lower case, and two
// aliases are stored under one name each: "pierwsza_komunia" as "komunia", "malzenstwo" as "slub".
// Fields that a branch does not set keep the defaults of the record.
ParishRecordDto parseSingleBlock(const QString &rawBlock, int number, const QString &sacramentType)
{
    const QString block = sanitizeText(rawBlock);
    ParishRecordDto e;
    // The position of the block on the page stands in when no act number can be read.
    e.actNumber = extractActNumber(block).value_or(QString::number(number));
    const Dates dates = extractDates(block);
    const QString type = sacramentType.toLower();
    if (type == QLatin1String("chrzest")) {
        const PersonName name = extractPersonName(block, QStringLiteral("dziecię|ochrzczon|imię"));
        const Parents parents = extractParents(block);
        double confidence = 0.88;
        if (!(name.first && name.last)) {
            confidence = 0.73;
            e.validationWarnings << QStringLiteral("Wymaga weryfikacji: brak jednoznacznego imienia lub nazwiska dziecka");
        }
        // A missing date lowers whichever value the name check left: 0.88 becomes 0.80, and 0.73
        // becomes 0.65.
        if (!dates.act) {
            e.validationWarnings << QStringLiteral("Wymaga weryfikacji: brak daty chrztu");
            confidence -= 0.08;
        }
        fillPerson(e, QStringLiteral("chrzest"), dates, name, parents, block);
        // Must follow fillPerson, which sets lastName from the child's own name and would wipe out
        // the father's surname. The warning and the lower confidence remain.
        if (!name.last)
            e.lastName = parents.fatherSurname;
        e.godparentsOrWitnesses = extractGodparents(block);
        e.notes = extractNotes(block);
        e.confidence = clamp(confidence);
    } else if (type == QLatin1String("bierzmowanie")) {
        const PersonName name = extractPersonName(block);
        const Parents parents = extractParents(block);
        static const QRegularExpression patron = pattern(
            QStringLiteral("(?:imię\\s*(?:z\\s*bierzmowania|patron)|patron:?)\\s*(") + word() + QStringLiteral(")"), ignoreCase);
        const auto patronName = group(patron.match(block), 1);
        fillPerson(e, QStringLiteral("bierzmowanie"), dates, name, parents, block);
        e.godparentsOrWitnesses = extractGodparents(block);
        // A patron's name takes the place of any written notes; those are read only when there is
        // none.
        e.notes = patronName ? std::optional<QString>(QStringLiteral("Imię z bierzmowania: ") + *patronName) : extractNotes(block);
        e.confidence = 0.89;
    } else if (type == QLatin1String("komunia") || type == QLatin1String("pierwsza_komunia")) {
        const PersonName name = extractPersonName(block);
        const Parents parents = extractParents(block);
        static const QRegularExpression school =
            pattern(QStringLiteral("(?:SP\\s*nr\\s*\\d+|szkoła\\s*podstawowa|klasa\\s*[0-9A-Za-z]+)"), ignoreCase);
        const auto s = school.match(block);
        fillPerson(e, QStringLiteral("komunia"), dates, name, parents, block);
        // The whole match is kept, so "SP nr 5" gives "Szkoła/Klasa: SP nr 5".
        e.notes = s.hasMatch() ? std::optional<QString>(QStringLiteral("Szkoła/Klasa: ") + s.captured(0)) : extractNotes(block);
        e.confidence = 0.9;
    } else if (type == QLatin1String("zgon")) {
        const PersonName name = extractPersonName(block, QStringLiteral("zmarł|umarł|denat|denatka|śp"));
        const Parents parents = extractParents(block);
        double confidence = 0.9;
        if (!(name.first && name.last)) {
            confidence = 0.72;
            e.validationWarnings << QStringLiteral("Wymaga weryfikacji: niepełne dane zmarłego");
        }
        static const QRegularExpression age = pattern(QStringLiteral("(?:lat|wieku|przeżywszy)\\s*(\\d{1,3})"), ignoreCase);
        const auto a = age.match(block);
        // "lat 63" gives "Wiek: 63 lat. ", whose last space parts it from the notes. The trimming
        // below removes that space when no notes follow.
        const QString ageText = a.hasMatch() ? QStringLiteral("Wiek: ") + a.captured(1) + QStringLiteral(" lat. ") : QString();
        fillPerson(e, QStringLiteral("zgon"), dates, name, parents, block);
        e.notes = (ageText + extractNotes(block).value_or(QString())).trimmed();
        e.confidence = clamp(confidence);
    } else if (type == QLatin1String("slub") || type == QLatin1String("malzenstwo")) {
        const QString groom = extractSpouse(block, QStringLiteral("narzeczony|mąż|on|kawaler|pan\\s*młody"));
        const QString bride = extractSpouse(block, QStringLiteral("narzeczona|żona|ona|panna|pani\\s*młoda"));
        double confidence = 0.87;
        if (groom.isEmpty() || bride.isEmpty()) {
            e.validationWarnings << QStringLiteral("Wymaga weryfikacji: nie rozpoznano obojga narzeczonych");
            // Deducted once, whether one or both names are missing, which leaves 0.67.
            confidence -= 0.2;
        }
        e.sacramentType = QStringLiteral("slub");
        e.dateOfSacrament = dates.act;
        // A marriage shares the fields of a one-person record: the groom's full name goes into
        // both firstName and fatherName, and the bride's into motherName. lastName is empty, not
        // absent.
        e.firstName = groom;
        e.lastName = QString();
        e.fatherName = groom;
        e.motherName = bride;
        e.godparentsOrWitnesses = extractGodparents(block);
        e.placeOrParish = extractPlace(block);
        e.notes = extractNotes(block);
        e.confidence = clamp(confidence);
    } else if (type == QLatin1String("intencja")) {
        static const QRegularExpression blanks = pattern(QStringLiteral("\\s+"), caseSensitive);
        e.sacramentType = QStringLiteral("intencja");
        e.dateOfSacrament = dates.act;
        e.firstName = QStringLiteral("Intencja");
        // Relies on actNumber having been set above, with the block's position as fallback, so it
        // has a value here.
        e.lastName = e.actNumber;
        // The whole intention is kept as the notes, with line breaks and runs of spaces reduced to
        // single spaces.
        e.notes = QString(block).replace(blanks, QStringLiteral(" ")).trimmed();
        e.confidence = 0.88;
    } else if (type == QLatin1String("rodzina")) {
        const PersonName name = extractPersonName(block);
        e.sacramentType = QStringLiteral("rodzina");
        e.firstName = name.first.value_or(QStringLiteral("Rodzina"));
        e.lastName = name.last.value_or(QString());
        // For a family this field holds the address, and the full block goes into the notes.
        e.placeOrParish = extractAddress(block);
        e.notes = block;
        e.confidence = 0.85;
    } else {
        const PersonName name = extractPersonName(block);
        // An unknown type is stored exactly as given, not in lower case, and gets the lowest of
        // the fixed confidences.
        e.sacramentType = sacramentType;
        e.dateOfSacrament = dates.act;
        e.firstName = name.first;
        e.lastName = name.last;
        e.notes = extractNotes(block);
        e.confidence = 0.8;
    }
    return e;
}

} // namespace

QStringList HandwrittenParishRecordSegmenter::splitIntoActBlocks(const QString &text)
{
    // A ruled line of three or more of these characters, mixed ones included, such as "-=-". It
    // closes the block and is itself dropped.
    static const QRegularExpression separator = pattern(QStringLiteral("^[-=_~*]{3,}$"), caseSensitive);
    static const QRegularExpression start = pattern(actStart, ignoreCase);
    QStringList blocks;
    QString current;
    bool begun = false;
    // Closes the current block, if there is one. Several ruled lines in a row therefore produce no
    // empty blocks.
    auto end = [&] {
        if (begun)
            blocks << current;
        current.clear();
        begun = false;
    };
    for (const QString &rawLine : text.split(QLatin1Char('\n'))) {
        const QString line = rawLine.trimmed();
        if (line.isEmpty()) {
            // Blank lines are kept inside a block but dropped before its first line.
            if (begun)
                current += QLatin1Char('\n');
            continue;
        }
        if (separator.match(line).hasMatch()) {
            end();
            continue;
        }
        // An opening line cuts only once more than 50 characters have been gathered. After "Akt
        // 12", a line starting "Dnia 5" thus stays in the same act, as does a short heading above
        // the first one.
        if (start.match(line).hasMatch() && current.size() > 50)
            end();
        current += line + QLatin1Char('\n');
        begun = true;
    }
    // The last block has no line after it to close it.
    end();
    return blocks;
}

QList<ParishRecordDto> HandwrittenParishRecordSegmenter::segmentAndParse(const QString &rawText, const QString &sacramentType)
{
    QString text = rawText;
    // Pairs go first; otherwise "\r\n" would turn into two line breaks and add blank lines.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (text.trimmed().isEmpty())
        return {};
    QList<ParishRecordDto> entries;
    const QStringList blocks = splitIntoActBlocks(text);
    for (int i = 0; i < blocks.size(); ++i) {
        const QString block = blocks.at(i).trimmed();
        // Shorter blocks are skipped but still counted: if the second of three is dropped, the
        // others get the fallback numbers 1 and 3.
        if (block.size() >= 15)
            entries << parseSingleBlock(block, i + 1, sacramentType);
    }
    // When every block was too short, the page is read as a single entry, provided that its
    // trimmed text has at least 20 characters.
    if (entries.isEmpty() && text.trimmed().size() >= 20)
        entries << parseSingleBlock(text, 1, sacramentType);
    return entries;
}
