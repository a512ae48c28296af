/*
 * Turns declined Polish names and places into the nominative by lookup first and spelling rules
 * second. toNominative handles one word or a fixed phrase: it asks the form table, then tries the
 * ending rules in order. toNominativeFullName strips a saint's title, tries the patron saint rows,
 * and otherwise sends each word through toNominative and the result through toTitleCase;
 * cleanPriestName builds on it and adds a clerical title. The tables and patterns are
 * function-local statics, built at first use and only read afterwards. Their order matters,
 * because the first matching row or rule decides.
 */
#include "features/dictation/domain/polish_names.h"

#include "base/utils/ecma_regex.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>

#include <cstring>
#include <optional>

namespace PolishNames {
namespace {

// One row per first name: its nominative, then the lower-case forms that give it (genitive,
// instrumental, often dative or locative, for female names often the accusative, the
// nominative and a spelling without diacritics). Male names first: a female nominative that
// is also a male genitive ("kamila", "józefa") gives the male name.
const char *const firstNameRows[] = {
    // male
    "Adam|adama adamem adamowi adam",
    "Adrian|adriana adrianem adrian",
    "Aleksander|aleksandra aleksandrem aleksandrowi aleksander",
    "Andrzej|andrzeja andrzejem andrzejowi andrzej",
    "Antoni|antoniego antonim antoniemu antoni",
    "Arkadiusz|arkadiusza arkadiuszem arkadiusz",
    "Artur|artura arturem artur",
    "Bartłomiej|bartłomieja bartłomiejem bartłomiej bartlomiej",
    "Bartosz|bartosza bartoszem bartosz",
    "Bogdan|bogdana bogdanem bogdan",
    "Bogusław|bogusława bogusławem bogusław boguslaw",
    "Bolesław|bolesława bolesławem bolesław",
    "Czesław|czesława czesławem czesław",
    "Damian|damiana damianem damian",
    "Daniel|daniela danielem danielowi daniel",
    "Dariusz|dariusza dariuszem dariusz",
    "Dawid|dawida dawidem dawid",
    "Dominik|dominika dominikiem dominik",
    "Edward|edwarda edwardem edwardowi edward",
    "Emil|emila emilem emil",
    "Eugeniusz|eugeniusza eugeniuszem eugeniusz",
    "Filip|filipa filipem filipowi filip",
    "Franciszek|franciszka franciszkiem franciszkowi franciszek",
    "Gabriel|gabriela gabrielem gabriel",
    "Grzegorz|grzegorza grzegorzem grzegorzowi grzegorz",
    "Henryk|henryka henrykiem henrykowi henryk",
    "Hubert|huberta hubertem hubert",
    "Ignacy|ignacego ignacym ignacemu ignacy",
    "Jacek|jacka jackiem jackowi jacek",
    "Jakub|jakuba jakubem jakubowi jakub",
    "Jan|jana janem janowi jan",
    "Janusz|janusza januszem janusz",
    "Jarosław|jarosława jarosławem jarosław jaroslaw",
    "Jerzy|jerzego jerzym jerzemu jerzy",
    "Józef|józefa józefem józefowi józef jozef",
    "Julian|juliana julianem julian",
    "Kacper|kacpra kacprem kacper",
    "Kamil|kamila kamilem kamil",
    "Karol|karola karolem karolowi karol",
    "Kazimierz|kazimierza kazimierzem kazimierz",
    "Konrad|konrada konradem konrad",
    "Krystian|krystiana krystianem krystian",
    "Krzysztof|krzysztofa krzysztofem krzysztofowi krzysztof",
    "Leszek|leszka leszkiem leszek",
    "Łukasz|łukasza łukaszem łukaszowi łukasz lukasz",
    "Maciej|macieja maciejem maciejowi maciej",
    "Marcin|marcina marcinem marcinowi marcin",
    "Marek|marka markiem markowi marek",
    "Marian|mariana marianem marian",
    "Mariusz|mariusza mariuszem mariusz",
    "Mateusz|mateusza mateuszem mateuszowi mateusz",
    "Michał|michała michałem michałowi michał michal",
    "Mieczysław|mieczysława mieczysławem mieczysław",
    "Mikołaj|mikołaja mikołajem mikołajowi mikołaj mikolaj",
    "Mirosław|mirosława mirosławem mirosław",
    "Patryk|patryka patrykiem patryk",
    "Paweł|pawła pawłem pawłowi paweł pawel",
    "Piotr|piotra piotrem piotrowi piotr",
    "Przemysław|przemysława przemysławem przemysław",
    "Rafał|rafała rafałem rafałowi rafał rafal",
    "Robert|roberta robertem robert",
    "Roman|romana romanem roman",
    "Ryszard|ryszarda ryszardem ryszard",
    "Sebastian|sebastiana sebastianem sebastian",
    "Stanisław|stanisława stanisławem stanisławowi stanisław stanislaw",
    "Stefan|stefana stefanem stefan",
    "Szymon|szymona szymonem szymonowi szymon",
    "Tadeusz|tadeusza tadeuszem tadeusz",
    "Tomasz|tomasza tomaszem tomaszowi tomasz",
    "Wiesław|wiesława wiesławem wiesław",
    "Wiktor|wiktora wiktorem wiktor",
    "Władysław|władysława władysławem władysław",
    "Wojciech|wojciecha wojciechem wojciechowi wojciech",
    "Zbigniew|zbigniewa zbigniewem zbigniew",
    // female
    "Agata|agaty agatą agacie agatę agata",
    "Agnieszka|agnieszki agnieszką agnieszce agnieszkę agnieszka",
    "Aleksandra|aleksandry aleksandrą aleksandrze aleksandrę aleksandra",
    "Alicja|alicji alicją alicję alicja",
    "Alina|aliny aliną alinie alina",
    "Amelia|amelii amelią amelię amelia",
    "Aniela|anieli anielą anielę aniela",
    "Anna|anny anną annie annę anna",
    "Barbara|barbary barbarą barbarze barbarę barbara",
    "Beata|beaty beatą beacie beata",
    "Bożena|bożeny bożeną bożenie bożena",
    "Danuta|danuty danutą danucie danuta",
    "Dorota|doroty dorotą dorocie dorotę dorota",
    "Edyta|edyty edytą edycie edyta",
    "Elżbieta|elżbiety elżbietą elżbiecie elżbietę elżbieta elzbieta",
    "Emilia|emilii emilią emilię emilia",
    "Ewa|ewy ewą ewie ewę ewa",
    "Ewelina|eweliny eweliną ewelinie ewelina",
    "Grażyna|grażyny grażyną grażynie grażyna",
    "Halina|haliny haliną halinie halina",
    "Hanna|hanny hanną hannie hannę hanna",
    "Helena|heleny heleną helenie helenę helena",
    "Irena|ireny ireną irenie irena",
    "Iwona|iwony iwoną iwonie iwona",
    "Izabela|izabeli izabelą izabelę izabela",
    "Jadwiga|jadwigi jadwigą jadwidze jadwigę jadwiga",
    "Janina|janiny janiną janinie janina",
    "Joanna|joanny joanną joannie joannę joanna",
    "Jolanta|jolanty jolantą jolancie jolanta",
    "Julia|julii julią julię julia",
    "Justyna|justyny justyną justynie justyna",
    "Karolina|karoliny karoliną karolinie karolinę karolina",
    "Katarzyna|katarzyny katarzyną katarzynie katarzynę katarzyna",
    "Kinga|kingi kingą kindze kinga",
    "Krystyna|krystyny krystyną krystynie krystynę krystyna",
    "Lena|leny leną lenie lenę lena",
    "Magdalena|magdaleny magdaleną magdalenie magdalenę magdalena",
    "Maja|mai mają maję maja",
    "Małgorzata|małgorzaty małgorzatą małgorzacie małgorzatę małgorzata malgorzata",
    "Maria|marii marią marię maria",
    "Marianna|marianny marianną mariannie marianna",
    "Marta|marty martą marcie martę marta",
    "Martyna|martyny martyną martynie martyna",
    "Monika|moniki moniką monice monikę monika",
    "Natalia|natalii natalią natalię natalia",
    "Oliwia|oliwii oliwią oliwię oliwia",
    "Patrycja|patrycji patrycją patrycję patrycja",
    "Paulina|pauliny pauliną paulinie paulina",
    "Renata|renaty renatą renacie renata",
    "Sylwia|sylwii sylwią sylwię sylwia",
    "Teresa|teresy teresą teresie teresę teresa",
    "Urszula|urszuli urszulą urszulę urszula",
    "Weronika|weroniki weroniką weronice weronikę weronika",
    "Wiktoria|wiktorii wiktorią wiktorię wiktoria",
    "Zofia|zofii zofią zofię zofia",
    "Zuzanna|zuzanny zuzanną zuzannie zuzannę zuzanna",
    "Wanda|wandy wandą wandzie wanda",
    "Kamila|kamili kamilą kamilę kamila",
    "Józefa|józefy józefą józefie józefa",
    "Stanisława|stanisławy stanisławą stanisławie stanisława",
    "Czesława|czesławy czesławą czesławie czesława",
};

// A row with one field after the name lists its forms separated by spaces; a row with two or more
// such fields takes each field whole, so that a form may contain a space. A one-word city with two
// fields would still work, but a two-word city with a single field would be cut into separate
// words. The nominative itself is not listed: "Kraków" misses the table, matches no ending and
// comes back as it is.
const char *const cityRows[] = {
    "Gdańsk|gdańsku gdańska",
    "Sopot|sopocie sopotu",
    "Gdynia|gdyni",
    "Warszawa|warszawie warszawy",
    "Kraków|krakowie krakowa",
    "Poznań|poznaniu poznania",
    "Wrocław|wrocławiu wrocławia",
    "Łódź|łodzi",
    "Lublin|lublinie lublina",
    "Toruń|toruniu torunia",
    "Bydgoszcz|bydgoszczy",
    "Białystok|białymstoku białegostoku",
    "Szczecin|szczecinie szczecina",
    "Katowice|katowicach",
    "Częstochowa|częstochowie częstochowy",
    "Radom|radomiu radomia",
    "Kielce|kielcach",
    "Olsztyn|olsztynie olsztyna",
    "Rzeszów|rzeszowie rzeszowa",
    "Opole|opolu opola",
    "Zielona Góra|zielonej górze|zielonej góry",
};

// Forms to results; the first row holding a form wins.
const QHash<QString, QString> &formTable()
{
    // Built once, on the first call, into a flat hash from lower-case form to nominative. Names go
    // in before cities and existing keys are kept, so moving a row can change what a shared form
    // gives: "kamila" is first met in the Kamil row, and the later Kamila row cannot replace it.
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> out;
        for (const char *row : firstNameRows) {
            // Each row must hold a "|", since parts.at(1) is read without a check. The rows are
            // UTF-8 bytes, hence fromUtf8 before any splitting or comparing.
            const QStringList parts = QString::fromUtf8(row).split(QLatin1Char('|'));
            for (const QString &form : parts.at(1).split(QLatin1Char(' '), Qt::SkipEmptyParts))
                if (!out.contains(form))
                    out.insert(form, parts.at(0));
        }
        for (const char *row : cityRows) {
            // City forms may hold a space: they are separated by "|", or by spaces when the row has one field.
            const QStringList parts = QString::fromUtf8(row).split(QLatin1Char('|'));
            QStringList forms;
            // "Zielona Góra|zielonej górze|zielonej góry" splits into three parts, so both phrases
            // become keys as they stand. "Sopot|sopocie sopotu" gives two parts, and its second
            // part is split again at the space.
            if (parts.size() > 2)
                forms = parts.mid(1);
            else
                forms = parts.at(1).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            for (const QString &form : forms)
                if (!out.contains(form))
                    out.insert(form, parts.at(0));
        }
        return out;
    }();
    return table;
}

// One spelling rule: a word with this ending loses its last "cut" characters and gains "append".
// Lengths count characters of the decoded QString, not UTF-8 bytes, so "ską" counts as 3. The cut
// may be shorter than the ending when part of the ending belongs to the nominative, as in "aka"
// with a cut of 1.
struct EndingRule {
    const char *ending;
    int minLength; // 0: no condition
    int cut;       // -1: keep the word as it is
    const char *append;
};

// Tried from top to bottom, and the first rule that fits ends the search. "Kowalskiego" loses 6
// characters and gains "ski", giving "Kowalski"; "Wójcika" loses 1 and gives "Wójcik"; "Wieluniu"
// loses 3 and gains "ń", giving "Wieluń". "owie" has to stand before "wie", which also fits such
// words and would give them the ending "owa". The minimum lengths keep very short words out of the
// broad endings, and "owa" with a cut of -1 stops the search with the word intact.
const EndingRule endingRules[] = {
    {"skiego", 0, 6, "ski"}, {"ckiego", 0, 6, "cki"}, {"dzkiego", 0, 7, "dzki"}, {"skim", 0, 4, "ski"},
    {"ckim", 0, 4, "cki"},   {"skiej", 0, 5, "ska"},  {"ckiej", 0, 5, "cka"},    {"ską", 0, 3, "ska"},
    {"cką", 0, 3, "cka"},    {"aka", 4, 1, ""},       {"eka", 4, 1, ""},         {"ika", 5, 1, ""},
    {"yka", 5, 1, ""},       {"kowi", 0, 4, "ek"},    {"owie", 0, 4, ""},        {"sku", 0, 1, ""},
    {"niu", 0, 3, "ń"},      {"wie", 0, 3, "wa"},     {"nym", 0, 3, "ny"},       {"nej", 0, 3, "na"},
    {"ną", 0, 2, "na"},      {"tą", 0, 2, "ta"},      {"gą", 0, 2, "ga"},        {"ką", 4, 2, "ka"},
    {"ą", 3, 1, "a"},        {"em", 4, 2, ""},        {"owa", 5, -1, ""},        {"ala", 5, 3, "al"},
    {"era", 5, 3, "er"},
};

// Entries are single lower-case words without full stops, because isReservedName lowers its input
// and drops the stops before looking here. An entry written with a stop, or made of two words,
// could never match.
const QSet<QString> &reservedWords()
{
    static const QSet<QString> words = [] {
        const QString all = QStringLiteral(
            "ks ksiądz proboszcz biskup bp ojciec matka chrzestny chrzestna świadek świadkowie świadkiem parafia "
            "kościół ulica ul św święty święta akt numer nr dziecko kandydat zmarły zmarła zmarłe zmarłego zmarłej "
            "zmarłym zmarłemu zmarłych zmarł pan pani nowonarodzony śp syn córka urodzony urodzona urodzone "
            "urodzonego urodzonej urodzonym urodzonemu urodzonych dnia roku lat chrzest młodzież młodzieży "
            "sakrament bierzmowanie");
        const QStringList list = all.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        return QSet<QString>(list.begin(), list.end());
    }();
    return words;
}

// Unlike the reserved words, these are compared with their full stops: "ul." is a particle, while
// "ul" without the stop is capitalised like any other word.
const QSet<QString> &lowerParticles()
{
    static const QSet<QString> particles{QStringLiteral("z"),   QStringLiteral("od"),  QStringLiteral("de"),
                                         QStringLiteral("ul."), QStringLiteral("św."), QStringLiteral("pw."),
                                         QStringLiteral("pl."), QStringLiteral("ks."), QStringLiteral("i"),
                                         QStringLiteral("oraz"), QStringLiteral("w")};
    return particles;
}

// Well-known patron saints, tested in order on the lower-cased name. Each row needs two stems
// that no ordinary first name and surname hold together.
struct SaintRow {
    // Both stems are lower-case fragments searched anywhere in the name, not whole words, so one
    // row covers several cases: "stanisł" and "kostk" both occur in "stanisława kostki". The
    // canonical text is returned as it is written here.
    QString first;
    QString second;
    QString canonical;
};

// The space in " ii" belongs to the stem: it makes the numeral start a new word, so a double i
// inside a name does not count. "jana pawła ii" holds "jan" and " ii" and gives "Jan Paweł II".
const QList<SaintRow> &saintRows()
{
    static const QList<SaintRow> rows{
        {QStringLiteral("jan"), QStringLiteral("chrzciciel"), QStringLiteral("Jan Chrzciciel")},
        {QStringLiteral("jan"), QStringLiteral(" ii"), QStringLiteral("Jan Paweł II")},
        {QStringLiteral("jan"), QStringLiteral("ewangeli"), QStringLiteral("Jan Ewangelista")},
        {QStringLiteral("stanisł"), QStringLiteral("kostk"), QStringLiteral("Stanisław Kostka")},
        {QStringLiteral("maksymilian"), QStringLiteral("kolb"), QStringLiteral("Maksymilian Maria Kolbe")},
        {QStringLiteral("franciszk"), QStringLiteral("asyż"), QStringLiteral("Franciszek z Asyżu")},
        {QStringLiteral("antoni"), QStringLiteral("padw"), QStringLiteral("Antoni z Padwy")},
        {QStringLiteral("teres"), QStringLiteral("dzieciąt"), QStringLiteral("Teresa od Dzieciątka Jezus")},
        {QStringLiteral("faustyn"), QStringLiteral("kowalsk"), QStringLiteral("Faustyna Kowalska")},
    };
    return rows;
}

// Expects text already in lower case, as the stems and both patterns are lower-case and compared
// exactly. No value means that the name is not a known patron and should be declined word by word.
std::optional<QString> patronSaint(const QString &lower)
{
    for (const SaintRow &row : saintRows())
        if (lower.contains(row.first) && lower.contains(row.second))
            return row.canonical;
    // Padre Pio: a title before the one-word name, or the name alone as a word.
    static const QRegularExpression titled =
        EcmaRegex::compile(QStringLiteral("\\b(?:ojc[a-ząćęłńóśźż]*|padre|father)\\s+pio\\b"), EcmaRegex::Case::Sensitive);
    // The word boundaries keep "piotr" from being read as "pio".
    static const QRegularExpression alone = EcmaRegex::compile(QStringLiteral("\\bpio\\b"), EcmaRegex::Case::Sensitive);
    if (titled.match(lower).hasMatch() || alone.match(lower).hasMatch())
        return QStringLiteral("Pio z Pietrelciny");
    return std::nullopt;
}

} // namespace

// "Jana" is found in the table as "jana" and gives "Jan" with the table's capital. "kowalskiego"
// is not there, so the endings give "kowalski", still in lower case; callers that need capitals
// use toTitleCase afterwards. Blank input gives an empty string, and a word that no table row or
// rule fits is returned trimmed.
QString toNominative(const QString &text)
{
    const QString word = text.trimmed();
    if (word.isEmpty())
        return {};
    // The table comes before the endings because many first names decline in ways the endings
    // cannot undo, such as "pawła" to "Paweł". The lookup ignores case, so a fully capitalised
    // "ADAMA" is found as well.
    if (auto it = formTable().constFind(word.toLower()); it != formTable().cend())
        return *it;
    const qsizetype length = word.size();
    for (const EndingRule &rule : endingRules) {
        const QString ending = QString::fromUtf8(rule.ending);
        // This comparison is case-sensitive, so the ending must be in lower case: "KOWALSKIEGO"
        // fits no rule and stays unchanged.
        if (!word.endsWith(ending))
            continue;
        if (rule.minLength > 0 && length < rule.minLength)
            continue;
        // The plain names are already answered by the table. This keeps longer words that end in
        // them, such as "Anna-Monika", from losing the final "a" to the masculine "ika" rule.
        if (std::strcmp(rule.ending, "ika") == 0
            && (word.endsWith(QStringLiteral("Monika")) || word.endsWith(QStringLiteral("Weronika"))))
            continue;
        // A negative cut is a rule that matches on purpose and leaves the word alone, so no later
        // rule can shorten it.
        if (rule.cut < 0)
            return word;
        return word.left(length - rule.cut) + QString::fromUtf8(rule.append);
    }
    return word;
}

// Raises only the first letter of each word and leaves the rest as it was, so "II" keeps its
// capitals. Splitting and joining at single spaces keeps repeated spaces, since the empty pieces
// between them are passed over but not removed.
QString toTitleCase(const QString &text)
{
    if (text.trimmed().isEmpty())
        return text;
    QStringList parts = text.split(QLatin1Char(' '));
    for (QString &part : parts) {
        if (part.isEmpty())
            continue;
        const QString lower = part.toLower();
        // Particles are lowered as well as left uncapitalised: "Z" becomes "z" wherever it stands,
        // even as the first word.
        if (lowerParticles().contains(lower))
            part = lower;
        else
            part = part.left(1).toUpper() + part.mid(1);
    }
    return parts.join(QLatin1Char(' '));
}

// "św. Stanisława Kostki" loses its title, matches a patron row and gives "Stanisław Kostka".
// "jana kowalskiego" matches no row, becomes "Jan" and "kowalski" word by word, and leaves as "Jan
// Kowalski".
QString toNominativeFullName(const QString &name)
{
    static const QRegularExpression saintTitle = EcmaRegex::compile(QStringLiteral("\\b(?:św\\.|święt[yegoaą]*)\\s*"));
    static const QRegularExpression blanks = EcmaRegex::compile(QStringLiteral("\\s+"), EcmaRegex::Case::Sensitive);
    const QString rest = EcmaRegex::replace(name, saintTitle, QString()).trimmed();
    // A text that is nothing but a title, or is blank, has no name to decline and goes back as it
    // came.
    if (rest.isEmpty())
        return name;
    // Saints must be tried before the words are declined, because the canonical form may hold
    // words that were never dictated: "Maksymilian Kolbe" gives "Maksymilian Maria Kolbe".
    if (auto saint = patronSaint(rest.toLower()))
        return *saint;
    // The text is already trimmed, so splitting at runs of blanks leaves no empty words. Since
    // each word is looked up alone, table forms made of two words are not found on this path.
    QStringList words = rest.split(blanks);
    for (QString &word : words)
        word = toNominative(word);
    return toTitleCase(words.join(QLatin1Char(' ')));
}

// "Ks." is compared as "ks". The whole text has to equal one entry, so a title followed by a name
// is not reserved.
bool isReservedName(const QString &word)
{
    QString lower = word.toLower();
    lower.remove(QLatin1Char('.'));
    return reservedWords().contains(lower.trimmed());
}

// "ks. Jana Nowaka" gives "ks. Jan Nowak", and "biskupa Jana Nowaka" gives "Biskup Jan Nowak". A
// name dictated without any title also receives "ks. ".
QString cleanPriestName(const QString &name)
{
    static const QRegularExpression bishop = EcmaRegex::compile(QStringLiteral("\\bbiskup[a]?\\b|\\bbp\\b"));
    // The longer spellings stand before the bare "ks", since the first alternative that fits is
    // taken: with "ks" in front, "ksiądz" would leave "iądz" behind. The anchor limits the removal
    // to the start of the name.
    static const QRegularExpression leadingTitle = EcmaRegex::compile(
        QStringLiteral("^(?:ks\\.|ksiądz|ks|biskup[a]?|bp|szafarz[a]?|proboszcz|udzielił|odprawił|bierzmował)\\s*"));
    // Read from the full name before the title is cut off, because the cut may remove the very
    // word that marks a bishop.
    const bool isBishop = bishop.match(name).hasMatch();
    QString rest = name;
    if (const QRegularExpressionMatch m = leadingTitle.match(rest); m.hasMatch())
        rest.remove(m.capturedStart(), m.capturedLength());
    const QString form = toNominativeFullName(rest.trimmed());
    // With only a title, such as "ks.", nothing is left after the cut, and the input is returned
    // rather than a bare prefix.
    if (form.trimmed().isEmpty())
        return name;
    return (isBishop ? QStringLiteral("Biskup ") : QStringLiteral("ks. ")) + form;
}

} // namespace PolishNames
