/*
 * Checks the marketing domain code from the outside: reading campaigns from JSON, the curated
 * templates, the rules that rewrite a draft from a typed prompt, address scanning, and subscriber
 * search and export. The rule tests start from a draft built on the first curated template, so the
 * order of that list and its texts feed their expected values. Data-driven tests come as a pair of
 * slots, where the one ending in _data fills a table and its partner runs once per row. Each test
 * builds its own input, so none depends on another having run before it.
 */
#include "features/marketing/domain/entities/marketing_assistant_rules.h"
#include "features/marketing/domain/entities/marketing_template.h"
#include "features/marketing/domain/entities/subscriber_list.h"
#include "features/marketing/presentation/widgets/marketing_ai_chat_panel.h"
#include "marketing_fixture.h"
#include "support/registry.h"

#include <QJsonDocument>
#include <QTest>

namespace marketing {

namespace {

// Text that doesn't parse as a JSON object yields an empty object, so a typo in a literal reads
// like {} and shows up as defaults rather than as a parse error.
QJsonObject json(const char *text) { return QJsonDocument::fromJson(text).object(); }

// The goal amount and goal name set here are the values that assistantRules expects back wherever
// a rule leaves them alone. Changing either means changing those rows as well.
MarketingCampaign heatingDraft()
{
    // Relies on heating_winter being first in the list, which curatedTemplates checks.
    const MarketingTemplate &t = curatedMarketingTemplates().first();
    MarketingCampaign d;
    d.id = QStringLiteral("draft_1");
    d.title = t.name;
    d.subject = t.subject;
    d.content = t.content;
    d.type = t.type;
    d.goalAmount = 15000.0;
    d.targetGoalName = QStringLiteral("Ogrzewanie kościoła na zimę");
    d.currentAmount = 0.0;
    return d;
}

// Looks a chip up by its visible label and returns the prompt it would send. An unknown label
// gives an empty string, which assistantRules refuses before applying a rule, so a renamed chip
// fails its row clearly instead of testing an empty prompt.
QString chipPrompt(const QString &label)
{
    for (const PromptChip &c : topicChips() + refinementChips())
        if (c.label == label)
            return c.prompt;
    return {};
}

} // namespace

// Qt Test runs the private slots through the meta-object, so Q_OBJECT is needed, and because the
// class lives in a .cpp file the .moc include at the end must stay.
class MarketingRecordsTest : public QObject {
    Q_OBJECT
private slots:
    void readsWithDefaults()
    {
        // One second of slack keeps a createdAt filled from the clock during the read from
        // comparing as earlier than this moment.
        const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
        const MarketingCampaign empty = MarketingCampaign::fromJson({});
        QVERIFY(empty.id.isEmpty() && empty.title.isEmpty() && empty.content.isEmpty());
        QCOMPARE(empty.type, MarketingCampaignType::newsletter);
        QCOMPARE(empty.status, MarketingCampaignStatus::draft);
        // These fields tell "not given" apart from a value, so a missing one stays unset;
        // recipientsCount below has no such state and becomes 0.
        QVERIFY(!empty.targetGoalName && !empty.goalAmount && !empty.donorsCount && !empty.sentAt && !empty.bannerImageUrl);
        QCOMPARE(empty.recipientsCount, 0);
        QVERIFY(empty.createdAt >= before);

        // Covers values of the right kind but awkward content. Fractions in counts are cut, not
        // rounded: 12.9 gives 12 and 3.7 gives 3. A sentAt that is no date leaves the field unset
        // instead of failing the read.
        const MarketingCampaign read = MarketingCampaign::fromJson(
            json(R"({"type":"recurringSupport","status":"completed","goalAmount":15000,"recipientsCount":12.9,
                     "donorsCount":3.7,"sentAt":"wczoraj","createdAt":"2025-03-05"})"));
        QCOMPARE(read.type, MarketingCampaignType::recurringSupport);
        QCOMPARE(read.status, MarketingCampaignStatus::completed);
        QCOMPARE(*read.goalAmount, 15000.0);
        QCOMPARE(read.recipientsCount, 12);
        QCOMPARE(*read.donorsCount, 3);
        QVERIFY(!read.sentAt);
        QCOMPARE(read.createdAt.date(), QDate(2025, 3, 5));
        // A type text that is not known falls back to newsletter, the same value as when the key
        // is missing.
        QCOMPARE(MarketingCampaign::fromJson(json(R"({"type":"gala","status":"sent"})")).type, MarketingCampaignType::newsletter);
        // Unlike sentAt, an unreadable createdAt is replaced by the current time, so a campaign
        // has a creation date either way.
        QVERIFY(MarketingCampaign::fromJson(json(R"({"createdAt":"nie data"})")).createdAt >= before);
    }

    void wrongKindFailsTheRead_data()
    {
        // Each row holds a value of the wrong JSON kind. That is treated more strictly than an
        // unknown text or a bad date, which fall back quietly in readsWithDefaults.
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("number as title") << QByteArray(R"({"title": 5})");
        QTest::newRow("text as goal") << QByteArray(R"({"goalAmount": "15000"})");
        QTest::newRow("text as count") << QByteArray(R"({"recipientsCount": "3"})");
    }
    void wrongKindFailsTheRead()
    {
        QFETCH(QByteArray, text);
        // Passes for std::runtime_error or a type derived from it; any other exception, or none,
        // fails the row.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, MarketingCampaign::fromJson(QJsonDocument::fromJson(text).object()));
    }

    void copyWithKeepsWhatItMayNotChange()
    {
        MarketingCampaign c = fundraisingDraft();
        // Both fields get a value first, so that a copy which dropped them would differ from the
        // source.
        c.donorsCount = 9;
        c.bannerImageUrl = QStringLiteral("b.png");
        // Emptying the goal name takes its own flag, because an unset optional in the changes
        // means "keep the old value".
        const MarketingCampaign copy = c.copyWith({.title = QStringLiteral("Nowy"), .clearTargetGoalName = true});
        QCOMPARE(copy.title, QStringLiteral("Nowy"));
        QVERIFY(!copy.targetGoalName);
        QCOMPARE(copy.currentAmount, c.currentAmount);
        QCOMPARE(copy.donorsCount, 9);
        QCOMPARE(copy.bannerImageUrl, c.bannerImageUrl);
        // Passing nullopt explicitly is the same as not naming the field: the amount stays.
        QCOMPARE(c.copyWith({.goalAmount = std::nullopt}).goalAmount, c.goalAmount);
        QCOMPARE(campaignTypeText(MarketingCampaignType::fundraising), QStringLiteral("MarketingCampaignType.fundraising"));
    }

    void curatedTemplates()
    {
        const QList<MarketingTemplate> &all = curatedMarketingTemplates();
        QCOMPARE(all.size(), 14);
        QCOMPARE(all.first().id, QStringLiteral("heating_winter"));
        QStringList ids;
        for (const MarketingTemplate &t : all) {
            ids << t.id;
            // Two blank-line breaks mean at least three blocks of text; the id is printed to show
            // which template failed.
            QVERIFY2(t.content.count(QStringLiteral("\n\n")) >= 2, qPrintable(t.id));
            // Holds in both directions: a fundraising template must suggest an amount, and a
            // template of another type must not.
            QCOMPARE(t.suggestedGoalAmount.has_value(), t.type == MarketingCampaignType::fundraising);
        }
        // Compares order as well as content, so adding, removing or moving a template means
        // updating this list, and the count above when the number changes.
        QCOMPARE(ids, (QStringList{"heating_winter", "sunday_bulletin", "roof_renovation", "photovoltaics",
                                   "interior_painting", "organ_renovation", "retreat_invitation", "communion_confirmation",
                                   "parish_fair", "pastoral_visit", "caritas_christmas", "family_support",
                                   "recurring_support", "gratitude_report"}));
        QCOMPARE(curatedTemplate("roof_renovation").subject,
                 QStringLiteral("Ratujemy dach naszej świątyni – apel o wsparcie prac konserwatorskich"));
        QVERIFY(curatedTemplate("heating_winter").content.contains(QStringLiteral("przekazana przez szybkie płatności online BLIK")));
        QVERIFY(curatedTemplate("photovoltaics").content.startsWith(traditionalGreeting()));
    }

    void assistantRules_data()
    {
        // The type column holds the enum's integer value, so reordering MarketingCampaignType
        // breaks these rows. The goal column is the draft's amount after the rule, whether the
        // rule set it or left it.
        QTest::addColumn<QString>("prompt");
        QTest::addColumn<int>("rule");
        QTest::addColumn<QString>("title");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("goalName"); // "-" for none
        QTest::addColumn<double>("goal");
        QTest::newRow("bulletin example") << "Biuletyn na niedzielę" << 10 << "Biuletyn niedzielny i ogłoszenia" << 0 << "-" << 15000.0;
        QTest::newRow("heating example") << "Zbiórka na ogrzewanie" << 1 << "Zbiórka na Ogrzewanie Kościoła" << 1 << "Ogrzewanie kościoła na zimę" << 15000.0;
        // Shares "remont" with the next row, yet expects rule 1 and not 2: the winter word takes
        // precedence, and it is found in capitals with a Polish letter too.
        QTest::newRow("roof before winter") << "Remont dachu przed ZIMĄ" << 1 << "Zbiórka na Ogrzewanie Kościoła" << 1 << "Ogrzewanie kościoła na zimę" << 15000.0;
        QTest::newRow("roof") << "pilny remont" << 2 << "Zbiórka na Remont Świątyni" << 1 << "Remont dachu i elewacji" << 45000.0;
        QTest::newRow("eco") << "projekt ekologiczny" << 3 << "Instalacja Paneli Fotowoltaicznych" << 1 << "Instalacja Paneli Fotowoltaicznych" << 28000.0;
        QTest::newRow("families in need") << "pomoc dla rodzin" << 9 << "Paczka Świąteczna Caritas" << 1 << "Świąteczna Paczka Caritas" << 8000.0;
        // Here the goal name is cleared while the 15000 from heatingDraft stays; the next row
        // keeps both.
        QTest::newRow("fair keeps the amount") << "Festyn w parafii" << 7 << "Odpust parafialny i festyn" << 3 << "-" << 15000.0;
        QTest::newRow("gift of the heart keeps the goal") << "Dar serca" << 11 << "Program Comiesięcznego Daru Serca" << 2 << "Ogrzewanie kościoła na zimę" << 15000.0;
        QTest::newRow("thanks") << "Raport z prac" << 12 << "Podziękowanie za Złożone Ofiary" << 4 << "Ogrzewanie kościoła na zimę" << 15000.0;
        // The chip rows send the chip's prompt, not its label, so the expected rule follows the
        // prompt's wording. Rewording a chip can move it to another rule.
        QTest::newRow("chip heating") << chipPrompt("Ogrzewanie kościoła") << 1 << "Zbiórka na Ogrzewanie Kościoła" << 1 << "Ogrzewanie kościoła na zimę" << 15000.0;
        QTest::newRow("chip bulletin") << chipPrompt("Biuletyn niedzielny") << 8 << "Kolęda - Wizyta Duszpasterska" << 3 << "-" << 15000.0;
        QTest::newRow("chip roof") << chipPrompt("Remont dachu") << 2 << "Zbiórka na Remont Świątyni" << 1 << "Remont dachu i elewacji" << 45000.0;
        QTest::newRow("chip pv") << chipPrompt("Fotowoltaika") << 3 << "Instalacja Paneli Fotowoltaicznych" << 1 << "Instalacja Paneli Fotowoltaicznych" << 28000.0;
        QTest::newRow("chip visit") << chipPrompt("Wizyta duszpasterska") << 8 << "Kolęda - Wizyta Duszpasterska" << 3 << "-" << 15000.0;
        QTest::newRow("chip caritas") << chipPrompt("Paczka Caritas") << 9 << "Paczka Świąteczna Caritas" << 1 << "Świąteczna Paczka Caritas" << 8000.0;
        QTest::newRow("chip retreat") << chipPrompt("Rekolekcje parafialne") << 3 << "Instalacja Paneli Fotowoltaicznych" << 1 << "Instalacja Paneli Fotowoltaicznych" << 28000.0;
        // Rules 13 to 15 leave title, type and goal as the draft had them. Rule 1 expects the same
        // values, so for these rows only the rule number tells the outcomes apart.
        QTest::newRow("chip quote") << chipPrompt("+ Cytat z Pisma Św.") << 13 << "Zbiórka na Ogrzewanie Kościoła" << 1 << "Ogrzewanie kościoła na zimę" << 15000.0;
        QTest::newRow("chip solemn") << chipPrompt("Uroczysty ton") << 8 << "Kolęda - Wizyta Duszpasterska" << 3 << "-" << 15000.0;
        QTest::newRow("chip points") << chipPrompt("Skróć do punktów") << 15 << "Zbiórka na Ogrzewanie Kościoła" << 1 << "Ogrzewanie kościoła na zimę" << 15000.0;
        QTest::newRow("chip thanks") << chipPrompt("Podziękowania dla ofiarodawców") << 15 << "Zbiórka na Ogrzewanie Kościoła" << 1 << "Ogrzewanie kościoła na zimę" << 15000.0;
        QTest::newRow("solemn") << "w bardziej uroczystym tonie" << 14 << "Zbiórka na Ogrzewanie Kościoła" << 1 << "Ogrzewanie kościoła na zimę" << 15000.0;
        // Matches no topic and lands on rule 15, which appends the prompt to the content, as
        // inPlaceRulesExtendTheContent shows.
        QTest::newRow("weather") << "Jaka jutro pogoda?" << 15 << "Zbiórka na Ogrzewanie Kościoła" << 1 << "Ogrzewanie kościoła na zimę" << 15000.0;
    }
    void assistantRules()
    {
        QFETCH(QString, prompt);
        QFETCH(int, rule);
        QFETCH(QString, title);
        QFETCH(int, type);
        QFETCH(QString, goalName);
        QFETCH(double, goal);
        QVERIFY(!prompt.isEmpty());
        const MarketingCampaign draft = heatingDraft();
        const AssistantAnswer a = applyAssistantRule(prompt, draft);
        QCOMPARE(a.rule, rule);
        QCOMPARE(a.draft.title, title);
        QCOMPARE(int(a.draft.type), type);
        // Turns an unset goal name into the "-" used in the table; the next line does the same for
        // the amount with -1.
        QCOMPARE(a.draft.targetGoalName.value_or(QStringLiteral("-")), goalName);
        QCOMPARE(a.draft.goalAmount.value_or(-1), goal);
        // Whatever a rule rewrites, the campaign's identity and the money collected so far must
        // come through unchanged.
        QCOMPARE(a.draft.id, draft.id);
        QCOMPARE(a.draft.currentAmount, draft.currentAmount);
    }

    void inPlaceRulesExtendTheContent()
    {
        MarketingCampaign d = heatingDraft();
        // A one-word content lets the whole result be compared. The same draft goes into several
        // calls, so the rule must return a changed copy and leave its input alone.
        d.content = QStringLiteral("Treść");
        // The answer of the inner call becomes the draft of the outer one. Repeating the request
        // adds the quote again, hence the count of 2.
        const AssistantAnswer quote = applyAssistantRule(QStringLiteral("cytat"), applyAssistantRule(QStringLiteral("cytat"), d).draft);
        QCOMPARE(quote.draft.content.count(QStringLiteral("(Mt 25,40)*")), 2);
        QCOMPARE(quote.reply, QStringLiteral("Wzbogacono treść o cytat z Ewangelii według św. Mateusza."));
        const AssistantAnswer solemn = applyAssistantRule(QStringLiteral("podniosły"), d);
        // The solemn rule wraps the text, with the greeting in front and the closing after it,
        // each set off by a blank line.
        QCOMPARE(solemn.draft.content, traditionalGreeting() + QStringLiteral("\n\nTreść\n\nZ pasterskim błogosławieństwem i modlitwą,\nWasi Duszpasterze"));
        const AssistantAnswer other = applyAssistantRule(QStringLiteral("Jaka pogoda?"), d);
        QCOMPARE(other.draft.content, QStringLiteral("Treść\n\n[Dopisano]: Jaka pogoda?"));
        QCOMPARE(other.reply, QStringLiteral("Zaktualizowano treść wiadomości w podglądzie po prawej stronie."));
    }

    void addressesInNotes_data()
    {
        QTest::addColumn<QString>("note");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("none") << QStringLiteral("tel. 600 100 200, bez adresu @ tu") << QStringList{};
        QTest::newRow("two, cased, full stop after") << QStringLiteral("Anna.Nowak+kol@Poczta-1.com.pl, x@y.pl.")
                                                     << QStringList{"anna.nowak+kol@poczta-1.com.pl", "x@y.pl"};
        QTest::newRow("Polish letters taken whole") << QStringLiteral("pisać: żółw@x.pl") << QStringList{"żółw@x.pl"};
        QTest::newRow("Polish domain") << QStringLiteral("Żółw.Ąę@gęś.pl ola@wp.pl") << QStringList{"żółw.ąę@gęś.pl", "ola@wp.pl"};
        QTest::newRow("a sign inside the word: none") << QStringLiteral("jan!kowalski@x.pl #ewa@x.pl") << QStringList{};
        QTest::newRow("no top-level part") << QStringLiteral("a@b, c@d.e, f@g.pl") << QStringList{"f@g.pl"};
        QTest::newRow("dot right after the at") << QStringLiteral("a@.pl b@x.") << QStringList{};
        QTest::newRow("chained") << QStringLiteral("a@b.c@d.pl") << QStringList{};
        QTest::newRow("double at, double dot") << QStringLiteral("a@@b.pl q@r..pl .jan@x.pl") << QStringList{};
        QTest::newRow("no local part") << QStringLiteral("(@x.pl) ,@y.pl") << QStringList{};
        // A colon or an angle bracket ends a word, unlike the ! and # above, so the address next
        // to it is still found.
        QTest::newRow("after a label, in brackets") << QStringLiteral("kontakt:jan_k@o2.pl <ala@x.pl>")
                                                    << QStringList{"jan_k@o2.pl", "ala@x.pl"};
        QTest::newRow("at the very end") << QStringLiteral("jan@") << QStringList{};
    }

    // An address in a note is taken whole or not at all: never a stranger's tail of it.
    void addressesInNotes()
    {
        QFETCH(QString, note);
        QFETCH(QStringList, expected);
        // collectAddresses writes into the caller's list, so each row starts with an empty one.
        QStringList scanned;
        collectAddresses(note, scanned);
        QCOMPARE(scanned, expected);
    }

    void typedAddress_data()
    {
        // Here the entire text has to be one address, whereas the scanner above picks addresses
        // out of running text.
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("valid");
        QTest::newRow("plain") << "jan.kowalski@poczta.pl" << true;
        QTest::newRow("Polish letters") << "żółw@x.pl" << true;
        QTest::newRow("no domain dot") << "a@b" << false;
        QTest::newRow("no at") << "jan.kowalski.poczta.pl" << false;
        QTest::newRow("space inside") << "jan kowalski@poczta.pl" << false;
        QTest::newRow("label ends in a hyphen") << "jan@poczta-.pl" << false;
    }
    void typedAddress()
    {
        QFETCH(QString, address);
        QFETCH(bool, valid);
        QCOMPARE(isMailAddress(address), valid);
    }

    void subscriberSearchAndCsv()
    {
        // The records cover a formula-like source, quotes and a comma inside a name, and a
        // subscriber with nothing but an email.
        const QList<QVariantMap> list = {
            {{"email", "anna@x.pl"}, {"name", "Łucja Żak"}, {"group", "Rada Parafialna Młodzieży"}, {"source", "=HYPERLINK(\"x\")"}, {"date", "1.2.2025"}},
            {{"email", "jan@x.pl"}, {"name", "Jan \"Kowal\", st."}, {"group", "Parafianie"}, {"source", "Kartoteka Parafialna"}, {"date", "3.4.2025"}},
            {{"email", "bez-imienia"}},
        };
        // The result holds positions in the list, not records. "Wszystkie" switches the group
        // filter off, and case is ignored for Polish letters as well.
        QCOMPARE(filterSubscribers(list, QStringLiteral("ŁUCJA"), QStringLiteral("Wszystkie")), (QList<qsizetype>{0}));
        // Both of the first two records contain x.pl, but the group narrows it to one; a shorter
        // group name also matches the longer "Rada Parafialna Młodzieży".
        QCOMPARE(filterSubscribers(list, QStringLiteral("x.pl"), QStringLiteral("rada parafialna")), (QList<qsizetype>{0}));
        // The query is not trimmed, so the trailing space makes it match nothing.
        QCOMPARE(filterSubscribers(list, QStringLiteral("x.pl "), QStringLiteral("Wszystkie")), (QList<qsizetype>{}));
        QCOMPARE(filterSubscribers(list, QString(), QStringLiteral("Wszystkie")).size(), 3);
        QCOMPARE(subscriberTitle(list[2]), QStringLiteral("bez-imienia"));
        // Data fields are all quoted, with inner quotes doubled, so the comma in the second name
        // doesn't split the column. The apostrophe before =HYPERLINK makes a spreadsheet read it
        // as text, not as a formula. Missing keys become empty fields, and the last column is OK
        // although no record carries a status.
        QCOMPARE(subscribersCsv(list),
                 QStringLiteral("Imie_i_nazwisko,Email,Grupa,Zrodlo,Data_zapisu,Status_RODO\n"
                                "\"Łucja Żak\",\"anna@x.pl\",\"Rada Parafialna Młodzieży\",\"'=HYPERLINK(\"\"x\"\")\",\"1.2.2025\",\"OK\"\n"
                                "\"Jan \"\"Kowal\"\", st.\",\"jan@x.pl\",\"Parafianie\",\"Kartoteka Parafialna\",\"3.4.2025\",\"OK\"\n"
                                "\"\",\"bez-imienia\",\"\",\"\",\"\",\"OK\"\n"));
    }
};

SORVIA_TEST(MarketingRecordsTest)
} // namespace marketing

#include "test_marketing_records.moc"
