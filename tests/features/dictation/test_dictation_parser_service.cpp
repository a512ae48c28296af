/*
 * Runs the dictation parser against two local HTTP servers, one in the place of Gemini and one of
 * OpenRouter, and checks both what is sent and what comes back. The tests follow a dictated text
 * through cleaning, the Gemini candidates, the OpenRouter candidates and finally the rule-based
 * parse. init() gives each test fresh servers and default settings without keys, so a test sets a
 * key to bring a service into play. Expected fallback results are computed with the same sanitizer
 * and rules, which ties the parser to them exactly.
 */
#include "features/dictation/data/dictation_parser_service.h"
#include "features/dictation/domain/dictation_rules.h"
#include "features/dictation/domain/polish_speech_sanitizer.h"
#include "support/await_future.h"
#include "support/fake_http_server.h"
#include "support/registry.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace {
// The two keys share no full text, so a search in a header or a log line tells which one is there.
const QString geminiKey = QStringLiteral("gem-SECRET-1234");
const QString openRouterKey = QStringLiteral("or-SECRET-5678");
// Holds a filler word, a name, one date and a note. The rules alone find Jan, Kowalski and
// 10.03.2024 in it, which the tests use to tell rule fields from model fields.
const QString dictated = QStringLiteral("yyy chrzest dziecka Jan Kowalski, 10.03.2024, dopisz uwagi: bliźnięta");

// Every debug line written while it lives.
class DebugLines {
public:
    DebugLines()
    {
        // A Qt message handler is a plain function pointer, so the lambda cannot capture this and
        // reaches the list through a static pointer. Two of these objects must therefore not be
        // alive at the same time.
        s_lines = &m_lines;
        // The message type is ignored, so warnings are collected as well. The previous handler is
        // not called, so these lines do not show up in the test output.
        m_previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &m) {
            if (s_lines)
                *s_lines << m;
        });
    }
    ~DebugLines()
    {
        // The old handler goes back before the pointer is cleared, and the lambda's null check
        // covers a message that still comes through it.
        qInstallMessageHandler(m_previous);
        s_lines = nullptr;
    }
    const QStringList &lines() const { return m_lines; }
    bool anyHolds(const QString &text) const
    {
        for (const QString &line : m_lines)
            if (line.contains(text))
                return true;
        return false;
    }

private:
    static inline QStringList *s_lines = nullptr;
    QStringList m_lines;
    QtMessageHandler m_previous = nullptr;
};

// Wraps a model's text the way Gemini nests it: candidates[0].content.parts[0].text. The text is
// itself often JSON, and becomes an escaped string here.
QByteArray geminiAnswer(const QString &text)
{
    const QJsonObject part{{"text", text}};
    const QJsonObject content{{"parts", QJsonArray{part}}};
    return QJsonDocument(QJsonObject{{"candidates", QJsonArray{QJsonObject{{"content", content}}}}}).toJson();
}

// The same for the chat format, where the text sits in choices[0].message.content.
QByteArray openRouterAnswer(const QString &text)
{
    const QJsonObject message{{"role", "assistant"}, {"content", text}};
    return QJsonDocument(QJsonObject{{"choices", QJsonArray{QJsonObject{{"message", message}}}}}).toJson();
}

// The model is part of the path, so a test can give each Gemini candidate its own answer; for
// OpenRouter the path is fixed and the model is in the body.
QString geminiPath(const QString &model) { return QStringLiteral("/v1beta/models/%1:generateContent").arg(model); }
const QString openRouterPath = QStringLiteral("/api/v1/chat/completions");

// The top-level keys of a compact JSON object text, in the order written.
QStringList keyOrder(const QByteArray &body)
{
    // QJsonObject sorts its keys, so the order sent can only be read from the raw bytes. For
    // {"a":{"b":1},"c":2} the result is a, c, because b lies at depth 2.
    QStringList keys;
    int depth = 0;
    for (qsizetype i = 0; i < body.size(); ++i) {
        const char c = body.at(i);
        if (c == '"') {
            qsizetype j = i + 1;
            // A backslash takes the next character with it, so an escaped quote does not end the
            // string.
            while (j < body.size() && body.at(j) != '"')
                j += body.at(j) == '\\' ? 2 : 1;
            // The colon must follow the closing quote directly, which tells a key from a string
            // value but holds only for compact JSON.
            if (depth == 1 && j + 1 < body.size() && body.at(j + 1) == ':')
                keys << QString::fromUtf8(body.mid(i + 1, j - i - 1));
            // Jumps to the closing quote, so brackets inside a string do not change the depth.
            i = j;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            --depth;
        }
    }
    return keys;
}
} // namespace

class DictationParserServiceTest : public QObject {
    Q_OBJECT

    FakeHttpServer *gemini = nullptr;
    FakeHttpServer *openRouter = nullptr;
    // The parser gets these through a lambda that copies them when called, so a test can change
    // them after makeParser().
    DictationModelSettings settings;
    std::unique_ptr<DictationParserService> parser;

    void makeParser(DictationTimeouts timeouts = {2000, 2000})
    {
        // Replaces the parser made by init() when a test calls it again with other timeouts.
        parser = std::make_unique<DictationParserService>([this] { return settings; }, timeouts);
    }

private Q_SLOTS:
    void init()
    {
        // New servers for each test function and data row, so the request counts start at zero.
        gemini = new FakeHttpServer(this);
        openRouter = new FakeHttpServer(this);
        QVERIFY(gemini->listen());
        QVERIFY(openRouter->listen());
        settings = {};
        settings.geminiHost = gemini->baseUrl();
        settings.openRouterHost = openRouter->baseUrl();
        // Not one of the three built-in Gemini names, so it adds a fourth candidate, asked first.
        settings.geminiModel = QStringLiteral("gemini-flash-latest");
        // Already one of the built-in OpenRouter names, so it adds no candidate.
        settings.openRouterModel = QStringLiteral("nvidia/nemotron-3.5-lightning:free");
        settings.referer = QStringLiteral("https://sorvia.pl");
        makeParser();
    }
    void cleanup()
    {
        // The parser goes first, while the servers its requests point at still exist.
        parser.reset();
        delete gemini;
        delete openRouter;
    }

    void withoutKeysTheRulesAnswerAtOnce()
    {
        const DictationFieldMap rules =
            DictationRules::clientSideParse(PolishSpeechSanitizer::clean(dictated), QStringLiteral("baptism"));
        // Without this, two empty maps would compare equal and the test would prove nothing.
        QVERIFY(rules.contains(QStringLiteral("first_name")));
        QFuture<DictationFieldMap> single = parser->parseDictation(QStringLiteral("baptism"), dictated);
        // Checked without running the event loop: with no keys the result is there when the call
        // returns.
        QVERIFY(single.isFinished());
        QCOMPARE(single.result(), rules);

        QStringList order;
        DictationFieldMap preview, final;
        // The final callback is the first argument and the preview callback the second, although
        // the preview is called first.
        QFuture<DictationFieldMap> two = parser->parseDictationTwoPhase(
            [&](const DictationFieldMap &f) { order << "final"; final = f; },
            [&](const DictationFieldMap &f) { order << "preview"; preview = f; }, QStringLiteral("baptism"), dictated);
        QVERIFY(two.isFinished());
        QCOMPARE(order, (QStringList{"preview", "final"}));
        QCOMPARE(preview, rules);
        QCOMPARE(final, rules);
        QCOMPARE(two.result(), rules);
        QVERIFY(gemini->requests.isEmpty() && openRouter->requests.isEmpty());
    }

    void emptyTextAsksNobody()
    {
        settings.geminiKey = geminiKey;
        // A key is set, so it is the text that prevents the request: the filler word and the
        // spaces are cleaned away and nothing is left.
        QCOMPARE(awaitFuture(parser->parseDictation(QStringLiteral("baptism"), QStringLiteral("  yyy  "))),
                 DictationFieldMap());
        int calls = 0;
        // The counter checks the order: the preview must find 0 and the final callback 1. Both run
        // before the call returns, since the total is compared without waiting.
        parser->parseDictationTwoPhase([&](const DictationFieldMap &f) { QCOMPARE(calls++, 1); QVERIFY(f.isEmpty()); },
                                       [&](const DictationFieldMap &f) { QCOMPARE(calls++, 0); QVERIFY(f.isEmpty()); },
                                       QStringLiteral("baptism"), QString());
        QCOMPARE(calls, 2);
        QVERIFY(gemini->requests.isEmpty());
    }

    void geminiRequestAsReceived()
    {
        DebugLines log;
        // The spaces around the key must be gone from the header checked below.
        settings.geminiKey = QStringLiteral("  ") + geminiKey + QStringLiteral(" ");
        // The prefix is dropped, as the path would otherwise name models/ twice.
        settings.geminiModel = QStringLiteral("models/gemini-x");
        gemini->respond("POST", geminiPath("gemini-x"), 200,
                        geminiAnswer(QStringLiteral("```json\n{\"first_name\": \"Anna\", \"last_name\": \"Nowak\"}\n```")));
        const DictationFieldMap fields = awaitFuture(parser->parseDictation(QStringLiteral("baptism"), dictated));
        QCOMPARE(fields.value(QStringLiteral("first_name")).toString(), QStringLiteral("Anna"));
        // The model sent last_name only; the baptized_ field shows that its answer also goes
        // through the alias filling.
        QCOMPARE(fields.value(QStringLiteral("baptized_last_name")).toString(), QStringLiteral("Nowak"));
        QVERIFY(!fields.contains(QStringLiteral("event_date"))); // the model's answer alone, no rule fields

        QCOMPARE(gemini->requests.size(), 1);
        const FakeHttpRequest &r = gemini->requests.first();
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.path, geminiPath("gemini-x"));
        // The key travels in a header and must not appear in the URL.
        QVERIFY(r.query.isEmpty());
        QCOMPARE(r.header("x-goog-api-key"), geminiKey.toUtf8());
        QCOMPARE(r.header("content-type"), QByteArray("application/json"));
        // Compared on the raw body, because the parsed object below has lost the order.
        QCOMPARE(keyOrder(r.body), (QStringList{"system_instruction", "contents", "generationConfig"}));
        const QJsonObject body = QJsonDocument::fromJson(r.body).object();
        QCOMPARE(body["contents"][0]["parts"][0]["text"].toString(),
                 QStringLiteral("Podyktowany tekst aktu kościelnego lub kartoteki parafialnej w Sorvia do "
                                "wyekstrahowania pól:\n")
                     + PolishSpeechSanitizer::clean(dictated));
        QVERIFY(body["system_instruction"]["parts"][0]["text"].toString().contains(QStringLiteral("DD.MM.RRRR")));
        QCOMPARE(body["generationConfig"]["response_mime_type"].toString(), QStringLiteral("application/json"));
        QCOMPARE(body["generationConfig"]["temperature"].toDouble(), 0.0);
        QVERIFY(openRouter->requests.isEmpty());
        QVERIFY(!log.anyHolds(geminiKey));
    }

    // Unknown models answer 404, one fails with 500, the next one's answer is not UTF-8: each is
    // logged without the key and the next candidate is asked, then OpenRouter.
    void candidatesInOrderThenOpenRouter()
    {
        DebugLines log;
        settings.geminiKey = geminiKey;
        settings.openRouterKey = openRouterKey;
        settings.geminiModel = QStringLiteral("google/gemini-3.7-flash");
        settings.openRouterModel = QStringLiteral("custom/model");
        // The setting comes first without its google/ prefix. It is also a built-in name and is
        // not asked again, so the order is 3.7, 3.6, 3.5.
        gemini->respond("POST", geminiPath("gemini-3.7-flash"), 404, "{\"error\":\"not found\"}");
        gemini->respond("POST", geminiPath("gemini-3.6-flash"), 200, QByteArray("{\"candidates\":\"\xff\xfe\"}"));
        // Well-formed but empty: an object without fields counts as a failure, and Gemini is then
        // out of candidates.
        gemini->respond("POST", geminiPath("gemini-3.5-flash"), 200, geminiAnswer(QStringLiteral("{}")));
        // All OpenRouter candidates share one path, so the handler picks its answer by the model
        // in the body. The first gets a 500, the second a list of two objects, which is not taken
        // as an answer, and the third an object between words of prose.
        openRouter->route("POST", openRouterPath, [](const FakeHttpRequest &r) {
            const QString model = QJsonDocument::fromJson(r.body).object().value("model").toString();
            if (model == QStringLiteral("qwen/qwen3.8-27b:free"))
                return FakeHttpResponse{500, "oops"};
            if (model == QStringLiteral("inclusionai/ling-3.0-flash-sante:free"))
                return FakeHttpResponse{200, openRouterAnswer(QStringLiteral("[{\"a\":1},{\"b\":2}]"))};
            return FakeHttpResponse{200, openRouterAnswer(QStringLiteral("Oto wynik: {\"notes\": \"bliźnięta\"} Pozdrawiam"))};
        });
        const DictationFieldMap fields = awaitFuture(parser->parseDictation(QStringLiteral("baptism"), dictated));
        QCOMPARE(fields.value(QStringLiteral("notes")).toString(), QStringLiteral("bliźnięta"));

        QStringList geminiPaths;
        for (const auto &r : gemini->requests)
            geminiPaths << r.path;
        QCOMPARE(geminiPaths, (QStringList{geminiPath("gemini-3.7-flash"), geminiPath("gemini-3.6-flash"),
                                           geminiPath("gemini-3.5-flash")}));
        // One request for each of the two failures and one for the success; later candidates are
        // not asked.
        QCOMPARE(openRouter->requests.size(), 3);
        const FakeHttpRequest &r = openRouter->requests.first();
        QCOMPARE(r.header("authorization"), QByteArray("Bearer ") + openRouterKey.toUtf8());
        QCOMPARE(r.header("http-referer"), QByteArray("https://sorvia.pl"));
        QCOMPARE(r.header("x-title"), QByteArray("Sorvia Parish Management"));
        QCOMPARE(keyOrder(r.body), (QStringList{"model", "models", "route", "transforms", "provider", "messages",
                                                "response_format", "temperature", "max_tokens"}));
        const QJsonObject body = QJsonDocument::fromJson(r.body).object();
        // The first request already carries the whole candidate list, with the configured model
        // after the built-in ones and openrouter/free last.
        QCOMPARE(body["models"].toVariant().toStringList(),
                 (QStringList{"qwen/qwen3.8-27b:free", "inclusionai/ling-3.0-flash-sante:free",
                              "stealth/space-bunny-alpha", "nvidia/nemotron-3.5-lightning:free",
                              "google/gemma-4-26b-a4b-it:free", "custom/model", "openrouter/free"}));
        QCOMPARE(body["route"].toString(), QStringLiteral("fallback"));
        QCOMPARE(body["provider"]["zdr"].toBool(), true);
        // The second message holds the cleaned dictation alone, without the heading line that the
        // Gemini request puts before it.
        QCOMPARE(body["messages"][1]["content"].toString(), PolishSpeechSanitizer::clean(dictated));
        QCOMPARE(body["max_tokens"].toInt(), 650);
        QCOMPARE(body["response_format"]["type"].toString(), QStringLiteral("json_object"));

        QVERIFY(log.anyHolds(QStringLiteral("[DictationParser] Gemini gemini-3.7-flash zwrócił kod 404")));
        QVERIFY(log.anyHolds(QStringLiteral("[DictationParser] Gemini model gemini-3.6-flash próba nieudana: ")));
        QVERIFY(!log.anyHolds(QStringLiteral("OpenRouter model qwen"))); // other statuses go unlogged
        // Runs over all lines, so a key in an error text of either service would be found too.
        for (const QString &line : log.lines()) {
            QVERIFY2(!line.contains(geminiKey), qPrintable(line));
            QVERIFY2(!line.contains(openRouterKey), qPrintable(line));
        }
    }

    void slowServiceIsNotAwaited()
    {
        DebugLines log;
        // Short timeouts keep the test quick; they must be set before the parse starts.
        makeParser({250, 250});
        settings.geminiKey = geminiKey;
        settings.openRouterKey = openRouterKey;
        // A timeout is treated differently from an error status: after a 404 the next Gemini
        // candidate is asked, but after silence the parser moves straight on to OpenRouter.
        gemini->route("POST", geminiPath("gemini-flash-latest"), [](const FakeHttpRequest &) {
            FakeHttpResponse silent;
            silent.silent = true;
            return silent;
        });
        openRouter->respond("POST", openRouterPath, 200, openRouterAnswer(QStringLiteral("{\"first_name\":\"Ewa\"}")));
        const DictationFieldMap fields = awaitFuture(parser->parseDictation(QStringLiteral("baptism"), dictated));
        QCOMPARE(fields.value(QStringLiteral("first_name")).toString(), QStringLiteral("Ewa"));
        QCOMPARE(gemini->requests.size(), 1); // the later candidates are not tried
        QVERIFY(log.anyHolds(QStringLiteral("[DictationParser] Błąd Gemini, próba fallbacku: ")));
        QVERIFY(!log.anyHolds(geminiKey));
    }

    void bothServicesFailingLeaveTheRules()
    {
        // No answers are registered, so both services are asked in vain and the result must equal
        // the plain rule-based parse.
        settings.geminiKey = geminiKey;
        settings.openRouterKey = openRouterKey;
        const DictationFieldMap fields = awaitFuture(parser->parseDictation(QStringLiteral("baptism"), dictated));
        QCOMPARE(fields, DictationRules::clientSideParse(PolishSpeechSanitizer::clean(dictated), QStringLiteral("baptism")));
        // The configured model plus the three built-in ones.
        QCOMPARE(gemini->requests.size(), 4);     // every Gemini candidate answered 404
        // Five built-in models plus openrouter/free, since the configured one is among the five.
        QCOMPARE(openRouter->requests.size(), 6); // and every OpenRouter one
    }

    void twoPhaseMergesTheModelOverTheRules()
    {
        settings.geminiKey = geminiKey;
        // Mixes a null, a blank text, a zero and a real value to show what may replace a rule
        // field. Null and blank must leave Jan and Kowalski in place, while the priest's name
        // comes through.
        gemini->respond("POST", geminiPath("gemini-flash-latest"), 200,
                        geminiAnswer(QStringLiteral("{\"first_name\": null, \"last_name\": \"  \", \"father_age\": 0, "
                                                    "\"priest\": \"ks. Adam Lis\"}")));
        DictationFieldMap preview;
        DictationFieldMap final;
        // Starts at -1 so that a preview that was never called differs from one called with no
        // request made.
        int requestsAtPreview = -1;
        QFuture<DictationFieldMap> done = parser->parseDictationTwoPhase(
            [&](const DictationFieldMap &f) { final = f; },
            [&](const DictationFieldMap &f) {
                preview = f;
                requestsAtPreview = int(gemini->requests.size());
            },
            QStringLiteral("baptism"), dictated);
        // No event loop has run yet, so the preview must be complete on return while the final map
        // is still empty.
        QCOMPARE(preview.value(QStringLiteral("first_name")).toString(), QStringLiteral("Jan"));
        QCOMPARE(requestsAtPreview, 0);
        QVERIFY(final.isEmpty());
        awaitFuture(done);
        QCOMPARE(final.value(QStringLiteral("first_name")).toString(), QStringLiteral("Jan"));
        QCOMPARE(final.value(QStringLiteral("last_name")).toString(), QStringLiteral("Kowalski"));
        QCOMPARE(final.value(QStringLiteral("father_age")).toInt(), 0);
        QCOMPARE(final.value(QStringLiteral("priest")).toString(), QStringLiteral("ks. Adam Lis"));
        // The model gave no date, so this one comes from the rules. A plain parseDictation() would
        // not have it, because there the model's answer stands alone.
        QCOMPARE(final.value(QStringLiteral("event_date")).toString(), QStringLiteral("10.03.2024"));
        QCOMPARE(done.result(), final);
    }

    // An answer of thousands of fields gives the form only the fields it has: another kind of
    // entry's keys and unknown ones are dropped; an answer of nothing else fails the candidate.
    void onlyTheFormsFieldsAreTaken()
    {
        settings.geminiKey = geminiKey;
        // Two fields of an intention and one that belongs to a baptism. The false value also
        // checks that it is kept and not taken for an absent field.
        QString flood = QStringLiteral("{\"description\": \"Za śp. Jana\", \"is_paid\": false, \"baptism_number\": \"1/2024\"");
        for (int i = 0; i < 10000; ++i)
            flood += QStringLiteral(", \"pole_%1\": \"x\"").arg(i);
        flood += QLatin1Char('}');
        gemini->respond("POST", geminiPath("gemini-flash-latest"), 200, geminiAnswer(flood));
        const DictationFieldMap fields = awaitFuture(parser->parseDictation(QStringLiteral("intention"), dictated));
        QCOMPARE(fields.value(QStringLiteral("description")).toString(), QStringLiteral("Za śp. Jana"));
        QCOMPARE(fields.value(QStringLiteral("is_paid")), QVariant(false));
        // Filled from is_paid by the alias step, as the answer holds one spelling only.
        QCOMPARE(fields.value(QStringLiteral("isPaid")), QVariant(false));
        QVERIFY(!fields.contains(QStringLiteral("baptism_number")));
        // A loose limit that leaves room for aliases but not for the 10000 extra keys.
        QVERIFY2(fields.size() < 20, qPrintable(QString::number(fields.size())));

        // With no known field left the answer fails; the other Gemini candidates have no answer
        // registered and no OpenRouter key is set, so the rules decide.
        gemini->respond("POST", geminiPath("gemini-flash-latest"), 200, geminiAnswer(QStringLiteral("{\"pole\": \"x\"}")));
        const DictationFieldMap none = awaitFuture(parser->parseDictation(QStringLiteral("baptism"), dictated));
        QCOMPARE(none, DictationRules::clientSideParse(PolishSpeechSanitizer::clean(dictated), QStringLiteral("baptism")));
    }

    void answers_data()
    {
        QTest::addColumn<QString>("answer");
        // An empty text in this column is not null and stands for an object without fields.
        QTest::addColumn<QString>("expectedNotes"); // null: no object
        QTest::newRow("fenced json") << "```json\n{\"notes\":\"a\"}\n```" << "a";
        QTest::newRow("bare fence") << "```{\"notes\":\"a\"}```" << "a";
        QTest::newRow("prose around") << "Wynik:\n{\"notes\":\n\"a\"}\nKoniec." << "a";
        // A list is unwrapped when it holds exactly one object; with two, as in the next row,
        // there is no telling which is meant and nothing is returned.
        QTest::newRow("list of one") << "[{\"notes\":\"a\"}]" << "a";
        QTest::newRow("list of two") << "[{\"notes\":\"a\"},{\"notes\":\"b\"}]" << QString();
        QTest::newRow("not json") << "brak danych" << QString();
        QTest::newRow("blank") << "  \n" << QString();
        QTest::newRow("empty object") << "{}" << "";
    }
    void answers()
    {
        QFETCH(QString, answer);
        QFETCH(QString, expectedNotes);
        const auto fields = DictationParserService::extractJson(answer);
        // Null has to be tested first, because a null QString is empty as well and would land in
        // the next branch.
        if (expectedNotes.isNull()) {
            QVERIFY(!fields);
        } else if (expectedNotes.isEmpty()) {
            QVERIFY(fields && fields->isEmpty()); // an empty object fails the candidate
        } else {
            QVERIFY(fields);
            QCOMPARE(fields->value(QStringLiteral("notes")).toString(), expectedNotes);
        }
    }

    void candidateLists()
    {
        // The configured name loses its prefix and goes before the three built-in ones.
        QCOMPARE(DictationParserService::geminiCandidates(QStringLiteral("google/gemini-x")),
                 (QStringList{"gemini-x", "gemini-3.6-flash", "gemini-3.7-flash", "gemini-3.5-flash"}));
        // A built-in name moves to the front and is not repeated, so three remain.
        QCOMPARE(DictationParserService::geminiCandidates(QStringLiteral("models/gemini-3.5-flash")),
                 (QStringList{"gemini-3.5-flash", "gemini-3.6-flash", "gemini-3.7-flash"}));
        // With no model configured the built-in order is used as it is.
        QCOMPARE(DictationParserService::geminiCandidates(QString()),
                 (QStringList{"gemini-3.6-flash", "gemini-3.7-flash", "gemini-3.5-flash"}));
        const QStringList fixed{"qwen/qwen3.8-27b:free", "inclusionai/ling-3.0-flash-sante:free",
                                "stealth/space-bunny-alpha", "nvidia/nemotron-3.5-lightning:free",
                                "google/gemma-4-26b-a4b-it:free"};
        // Unlike the Gemini list, a configured name that is already built in keeps its place and
        // does not move to the front.
        QCOMPARE(DictationParserService::openRouterCandidates(QStringLiteral("nvidia/nemotron-3.5-lightning:free")),
                 fixed + QStringList{"openrouter/free"});
        QCOMPARE(DictationParserService::openRouterCandidates(QString()), fixed + QStringList{"openrouter/free"});
        // An unknown name goes after the built-in ones but before openrouter/free, which stays
        // last.
        QCOMPARE(DictationParserService::openRouterCandidates(QStringLiteral("x/y")),
                 (fixed + QStringList{"x/y", "openrouter/free"}));
    }
};
SORVIA_TEST(DictationParserServiceTest)
#include "test_dictation_parser_service.moc"
