/*
 * Sorts loose notes into four fixed sections by keyword and turns the result into newsletter
 * blocks. generateFromNotes splits the text, picks a section for each note, polishes it into a
 * sentence and fills the sections left empty with a standing text. toNewsletterBlocks then writes
 * the heading, the numbered sections and a closing wish. The tables here are tied by position: a
 * group's section number is an index into the list of sections.
 */
#include "features/newsletters/domain/services/announcements_ai_service.h"

#include <QRegularExpression>

namespace newsletters {

namespace {

struct SectionDef {
    QString title;
    QString fallback;
};

const SectionDef sections[] = {
    {"1. Kalendarz liturgiczny i nabożeństwa",
     "W tym tygodniu w liturgii Kościoła przeżywamy dni powszednie według stałego porządku Mszy Świętych."},
    {"2. Wydarzenia i spotkania duszpasterskie",
     "Spotkania grup parafialnych i formacyjnych odbywają się według ustalonego grafiku."},
    {"3. Sprawy kancelaryjne i materialne",
     "Kancelaria parafialna czynna jest według stałego planu zamieszczonego w gablocie parafialnej i na stronie "
     "internetowej."},
    {"4. Podziękowania i intencja modlitewna",
     "Składamy serdeczne „Bóg zapłać” za wszelkie modlitwy, ofiary oraz troskę o naszą świątynię parafialną."},
};

struct KeywordGroup {
    int section; // 0-based
    QStringList keywords;
};

const QList<KeywordGroup> &groups()
{
    // The order of the groups decides, since the first match wins. A note thanking for gifts for
    // the roof holds "dzięk", "ofiar" and "dach", and goes to section 3 because that group is
    // tried first.
    static const QList<KeywordGroup> list = {
        {3, {"dzięk", "bóg zapłać", "sprzątani", "kwiat", "zmarł", "wieczny odpoczynek", "śp."}},
        {1, {"ministrant", "lektor", "oaz", "schola", "spotkani", "rada parafialn", "kandydat", "dziec", "młodzież",
             "krąg", "różaniec rodziców"}},
        {2, {"kancelari", "taca", "ofiar", "zbiórk", "kolekt", "remont", "ogrzewani", "inwestycj", "dach", "cmentarz"}},
    };
    return list;
}

int sectionOf(const QString &lowered)
{
    // Keywords are lower-case stems looked for anywhere in the text, so the caller must pass
    // lowered text. A note without a match falls to section 0, the liturgical calendar.
    for (const KeywordGroup &g : groups())
        for (const QString &k : g.keywords)
            if (lowered.contains(k))
                return g.section;
    return 0;
}

} // namespace

QString AnnouncementsAiService::polishPastoralSentence(const QString &note)
{
    QString text = note.trimmed();
    if (text.isEmpty())
        return {};
    // Strips a leading run of digits, dots, dashes, stars, bullets and spaces: "2. próba scholi"
    // becomes "próba scholi" and ends as "Próba scholi."
    static const QRegularExpression marks(QStringLiteral("^[0-9.\\-*•\\s]+"));
    text.remove(marks);
    if (!text.isEmpty())
        text = text.left(1).toUpper() + text.mid(1);
    if (text.endsWith(QLatin1Char('.')) || text.endsWith(QLatin1Char('!')) || text.endsWith(QLatin1Char('?')))
        return text;
    return text + QLatin1Char('.');
}

GeneratedAnnouncements AnnouncementsAiService::generateFromNotes(const QString &notes, const QDate &date) const
{
    GeneratedAnnouncements out;
    out.title = QStringLiteral("Ogłoszenia Duszpasterskie – %1.%2.%3 r.")
                    .arg(date.day())
                    .arg(date.month(), 2, 10, QLatin1Char('0'))
                    .arg(date.year(), 4, 10, QLatin1Char('0'));
    for (const SectionDef &s : sections)
        out.sections << AnnouncementSection{s.title, {}};
    static const QRegularExpression separators(QStringLiteral("[\\n\\r;]"));
    for (const QString &piece : notes.split(separators)) {
        const QString note = piece.trimmed();
        if (note.isEmpty())
            continue;
        // The section is chosen from the note as written, before polishing. All four sections were
        // appended above, so the index is in range.
        out.sections[sectionOf(note.toLower())].items << polishPastoralSentence(note);
    }
    // Runs after all notes are placed, so each section leaves here with at least one item.
    for (int i = 0; i < 4; ++i)
        if (out.sections[i].items.isEmpty())
            out.sections[i].items << sections[i].fallback;
    return out;
}

QList<NewsletterBlock> GeneratedAnnouncements::toNewsletterBlocks() const
{
    QList<NewsletterBlock> blocks;
    blocks << TextBlock{newBlockId(), title, QStringLiteral("heading1")};
    for (const AnnouncementSection &s : sections) {
        if (s.items.isEmpty())
            continue;
        // Two items give "### title", an empty line, "1. …" and "2. …"; trimming takes off the
        // last line break.
        QString content = QStringLiteral("### ") + s.title + QStringLiteral("\n\n");
        for (int i = 0; i < s.items.size(); ++i)
            content += QString::number(i + 1) + QStringLiteral(". ") + s.items[i] + QLatin1Char('\n');
        blocks << TextBlock{newBlockId(), content.trimmed(), QStringLiteral("paragraph")};
    }
    blocks << TextBlock{newBlockId(),
                        QStringLiteral("Wszystkim Parafianom i Gościom życzymy błogosławionego tygodnia, opieki Matki "
                                       "Bożej i obfitości łask Bożych. Szczęść Boże!"),
                        QStringLiteral("paragraph")};
    return blocks;
}

} // namespace newsletters
