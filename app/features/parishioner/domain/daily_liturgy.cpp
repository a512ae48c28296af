/*
 * Gives the readings, psalm, gospel, patron and thought for a day, chosen by weekday alone from
 * seven fixed sets. A date is turned into local time, then into a weekday number, and forWeekday
 * calls the one builder that matches, so the other six sets are not made. The builders are private
 * to this file and share three helpers that write out the name of a biblical book around the
 * verses. The two providers at the end offer the service itself and the content for the current
 * day.
 */
#include "features/parishioner/domain/daily_liturgy.h"

namespace parishioner {

namespace {

// Takes the verses as a plain UTF-8 literal, so the builders can pass just the part that changes
// from day to day. For "2, 6-15" the result ends with "(Kol 2, 6-15)". Monday to Thursday use it.
QString colossians(const char *verses)
{
    // Decoding as UTF-8 matters for Monday's "1, 24 — 2, 3": the dash takes three bytes, which a
    // Latin-1 conversion would turn into three wrong characters. The %1 must stay in the literal,
    // or the verses would be dropped from the result.
    return QStringLiteral("List świętego Pawła Apostoła do Kolosan (Kol %1)").arg(QString::fromUtf8(verses));
}

// The same pattern for the readings of Friday and Saturday: "1, 15-17" gives a reference ending in
// "(1 Tm 1, 15-17)".
QString firstTimothy(const char *verses)
{
    return QStringLiteral("Pierwszy List świętego Pawła Apostoła do Tymoteusza (1 Tm %1)").arg(QString::fromUtf8(verses));
}

// Used from Monday to Saturday. The six passages follow one another through chapter 6, from verse
// 6 to verse 49, so a changed range on one day leaves a gap or an overlap with its neighbour.
// Sunday reads from another gospel and writes its reference in full.
QString luke(const char *verses)
{
    return QStringLiteral("Ewangelia według świętego Łukasza (Łk %1)").arg(QString::fromUtf8(verses));
}

// Monday, weekday 1. As in the other builders, every call makes a new value that the caller may
// change without affecting later calls. Only the two references made by the helpers are put
// together at run time; the remaining strings are compile-time literals.
DailyLiturgyContent monday()
{
    // Designated initialisers must follow the order in which the struct declares its fields, so a
    // new field goes here at the same place as there. The second reading is not named from Monday
    // to Saturday and keeps the struct's default; code that shows a day has to allow for that. In
    // the readings "\n" starts a new paragraph, in the psalm a new verse line: this gospel has
    // three paragraphs, this psalm seven lines.
    return {
        .dayTitle = QStringLiteral("Poniedziałek w okresie zwykłym"),
        .liturgicalColor = QStringLiteral("Zieleń"),
        .firstReadingReference = colossians("1, 24 — 2, 3"),
        .firstReadingText = QStringLiteral(
            "Bracia: Raduję się w cierpieniach za was i ze swej strony w moim ciele dopełniam braki udręk Chrystusa "
            "dla dobra Jego Ciała, którym jest Kościół.\nJego sługą stałem się według zleconego mi wobec was "
            "Bożego włodarstwa: mam wypełnić posłannictwo głoszenia słowa Bożego.\nTajemnica ta, ukryta od wieków "
            "i pokoleń, teraz została objawiona Jego świętym. To jest Chrystus pośród was – nadzieja chwały."),
        .psalmReference = QStringLiteral("Psalm 62 (61), 6-7. 9"),
        .psalmRefrain = QStringLiteral("W Bogu zbawienie i moja opoka"),
        .psalmText = QStringLiteral("Jedynie w Bogu szukaj spokoju, duszo moja,\nbo od Niego pochodzi moja nadzieja.\n"
                                    "Tylko On jest opoką i zbawieniem moim,\ntwierdzą moją, więc się nie zachwieję.\n"
                                    "Ludu, miej w Nim zawsze nadzieję,\nprzed Nim wylewajcie wasze serca,\n"
                                    "Bóg jest dla nas ucieczką."),
        .gospelReference = luke("6, 6-11"),
        .gospelText = QStringLiteral(
            "W szabat Jezus wszedł do synagogi i nauczał. A był tam człowiek, który miał uschłą prawą rękę. "
            "Uczeni zaś w Piśmie i faryzeusze śledzili Go, czy w szabat uzdrawia, żeby znaleźć powód do oskarżenia Go.\n"
            "On jednak znał ich myśli i rzekł do człowieka, który miał uschłą rękę: „Podnieś się i stań na środku”. "
            "Podniósł się i stanął. Wtedy Jezus rzekł do nich: „Pytam was: Czy wolno w szabat dobrze czynić, czy "
            "źle; życie ocalić czy zniszczyć?”\nI spojrzawszy wkoło po wszystkich, rzekł do człowieka: „Wyciągnij "
            "rękę”. Uczynił to i jego ręka stała się znów zdrowa. Oni zaś wpadli w szał i naradzali się między sobą, "
            "co by uczynić Jezusowi."),
        .patronTitle = QStringLiteral("Błogosławiony Carlo Acutis (Patron młodzieży)"),
        .patronDescription = QStringLiteral(
            "Włoski nastolatek, który od dzieciństwa codziennie uczestniczył we Mszy Świętej. Swój talent informatyczny "
            "oddał na służbę Ewangelii, tworząc wystawę o cudach eucharystycznych. Zmarł w wieku piętnastu lat, "
            "ofiarując swoje cierpienie za Kościół."),
        .thoughtAuthor = QStringLiteral("Błogosławiony Carlo Acutis"),
        .thoughtText = QStringLiteral("Eucharystia jest moją autostradą do nieba."),
    };
}

// Tuesday, weekday 2. The reading goes on in the same letter as Monday's, and the gospel starts at
// verse 12, right after Monday's last verse, 11.
DailyLiturgyContent tuesday()
{
    // The psalm reference carries both customary numbers, the Hebrew one first and the Greek and
    // Latin one in brackets, here 145 and 144. It is display text: nothing here parses it, so a
    // view should show it whole rather than take the first number out of it.
    return {
        .dayTitle = QStringLiteral("Wtorek w okresie zwykłym"),
        .liturgicalColor = QStringLiteral("Zieleń"),
        .firstReadingReference = colossians("2, 6-15"),
        .firstReadingText = QStringLiteral(
            "Bracia: Jak przyjęliście Chrystusa Jezusa jako Pana, tak w Nim postępujcie: zakorzenieni i zbudowani "
            "na Nim, i umocnieni wiarą, jak was nauczono, pełni wdzięczności.\nW Nim bowiem mieszka cała Pełnia: "
            "Bóstwo, na sposób ciała, bo zostaliście napełnieni w Nim, który jest Głową wszelkiej Zwierzchności "
            "i Władzy."),
        .psalmReference = QStringLiteral("Psalm 145 (144), 1-2. 8-9. 10-11"),
        .psalmRefrain = QStringLiteral("Pan jest łaskawy dla wszystkich swych dzieł"),
        .psalmText = QStringLiteral("Będę Cię wywyższał, Boże mój i Królu,\ni błogosławił imię Twoje przez wszystkie wieki.\n"
                                    "Każdego dnia będę Ci błogosławił\ni na wieki wychwalał Twoje imię.\n"
                                    "Pan jest łagodny i miłosierny,\nnieskory do gniewu i bardzo łaskawy.\n"
                                    "Pan jest dobry dla wszystkich,\nmiłosierdzie Jego nad wszystkim, co stworzył."),
        .gospelReference = luke("6, 12-19"),
        .gospelText = QStringLiteral(
            "W owym czasie Jezus wyszedł na górę, aby się modlić, i całą noc spędził na modlitwie do Boga. "
            "Z nastaniem dnia przywołał swoich uczniów i wybrał spośród nich dwunastu, których nazwał apostołami.\n"
            "Zeszedł z nimi na dół i zatrzymał się na równinie. Był tam duży poczet Jego uczniów i wielkie mnóstwo "
            "ludu, którzy przyszli, aby Go słuchać i znaleźć uzdrowienie ze swoich chorób. Cały tłum starał się "
            "Go dotknąć, ponieważ moc wychodziła od Niego i uzdrawiała wszystkich."),
        .patronTitle = QStringLiteral("Święty Stanisław Kostka (Patron Polski i młodzieży)"),
        .patronDescription = QStringLiteral(
            "Jezuita, patron dzieci i młodzieży, który pieszo wędrował z Wiednia do Rzymu, by wstąpić do zakonu. "
            "Zmarł jako nowicjusz w wieku osiemnastu lat, znany z głębokiej pobożności maryjnej."),
        .thoughtAuthor = QStringLiteral("Święty Stanisław Kostka"),
        .thoughtText = QStringLiteral("Do wyższych rzeczy jestem stworzony i dla nich pragnę żyć."),
    };
}

// Wednesday, weekday 3. It uses the same psalm as Tuesday but other verses and another refrain, so
// the psalm number alone does not tell which day's text is meant.
DailyLiturgyContent wednesday()
{
    // Letters after a verse number, as in "12-13ab", name parts of a verse, so the references are
    // not plain number ranges. The thought's author field may also carry the source in brackets,
    // as it does here and on Sunday; it is a caption, not a bare name to compare with.
    return {
        .dayTitle = QStringLiteral("Środa w okresie zwykłym"),
        .liturgicalColor = QStringLiteral("Zieleń"),
        .firstReadingReference = colossians("3, 1-11"),
        .firstReadingText = QStringLiteral(
            "Jeśli razem z Chrystusem powstaliście z martwych, szukajcie tego, co w górze, gdzie przebywa Chrystus, "
            "zasiadając po prawicy Boga. Dążcie do tego, co w górze, nie do tego, co na ziemi.\nUmarliście bowiem "
            "i wasze życie jest ukryte z Chrystusem w Bogu. Gdy się ukaże Chrystus, nasze życie, wtedy i wy "
            "ukażecie się razem z Nim w chwale."),
        .psalmReference = QStringLiteral("Psalm 145 (144), 2-3. 10-11. 12-13ab"),
        .psalmRefrain = QStringLiteral("Pan jest łaskawy i pełen dobroci"),
        .psalmText = QStringLiteral("Wielki jest Pan i godzien wielkiej chwały,\na Jego wielkość niezgłębiona.\n"
                                    "Niech Cię wielbią, Panie, wszystkie Twoje dzieła\ni niech Cię błogosławią Twoi wyznawcy.\n"
                                    "Niech mówią o chwale Twojego królestwa\ni niech głoszą Twoją potęgę."),
        .gospelReference = luke("6, 20-26"),
        .gospelText = QStringLiteral(
            "Jezus podniósł oczy na swoich uczniów i mówił: „Błogosławieni jesteście wy, ubodzy, albowiem do was "
            "należy królestwo Boże. Błogosławieni wy, którzy teraz głodujecie, albowiem będziecie nasyceni. "
            "Błogosławieni wy, którzy teraz płaczecie, albowiem śmiać się będziecie.\nCieszcie się w owym dniu "
            "i radujcie, albowiem wielka jest wasza nagroda w niebie”."),
        .patronTitle = QStringLiteral("Święta Faustyna Kowalska (Apostołka Bożego Miłosierdzia)"),
        .patronDescription = QStringLiteral(
            "Polska zakonnica ze Zgromadzenia Sióstr Matki Bożej Miłosierdzia i mistyczka. Zapisała w swoim "
            "Dzienniczku orędzie o Bożym Miłosierdziu, które dało początek obrazowi „Jezu, ufam Tobie” i Koronce "
            "do Miłosierdzia Bożego."),
        .thoughtAuthor = QStringLiteral("Święta Faustyna Kowalska (Dzienniczek)"),
        .thoughtText = QStringLiteral("Jezu, ufam Tobie. Ufność moja w miłosierdzie Twoje jest większa niż moja nędza."),
    };
}

// Thursday, weekday 4. This is the last day with a reading from Colossians; it begins at 3, 12,
// where Wednesday's passage stopped at 3, 11.
DailyLiturgyContent thursday()
{
    // Psalm 150 has the same number in both countings, so no second number stands in brackets. The
    // refrain is a string of its own and is not taken from the psalm: it has „niechaj” where the
    // last line of the text has „niech”, so searching the text for the refrain would find nothing.
    return {
        .dayTitle = QStringLiteral("Czwartek w okresie zwykłym"),
        .liturgicalColor = QStringLiteral("Zieleń"),
        .firstReadingReference = colossians("3, 12-17"),
        .firstReadingText = QStringLiteral(
            "Obleczcie się w serdeczne współczucie, w dobroć, pokorę, cichość, cierpliwość, znosząc jedni drugich "
            "i wybaczając sobie nawzajem.\nNa to zaś wszystko przyobleczcie miłość, która jest więzią doskonałości. "
            "A sercami waszymi niech rządzi pokój Chrystusowy, do którego zostaliście wezwani w jednym Ciele."),
        .psalmReference = QStringLiteral("Psalm 150, 1b-2. 3-4. 5-6"),
        .psalmRefrain = QStringLiteral("Wszystko, co żyje, niechaj chwali Pana"),
        .psalmText = QStringLiteral("Chwalcie Boga w Jego świątyni,\nchwalcie Go na potężnym nieboskłonie.\n"
                                    "Chwalcie Go za potężne Jego dzieła,\nchwalcie Go według ogromu Jego wielkości.\n"
                                    "Wszystko, co żyje, niech chwali Pana."),
        .gospelReference = luke("6, 27-38"),
        .gospelText = QStringLiteral(
            "Jezus powiedział do swoich uczniów: „Powiadam wam, którzy słuchacie: Miłujcie waszych nieprzyjaciół; "
            "dobrze czyńcie tym, którzy was nienawidzą; błogosławcie tym, którzy was przeklinają, i módlcie się za "
            "tych, którzy was oczerniają.\nBądźcie miłosierni, jak Ojciec wasz jest miłosierny. Dawajcie, a będzie "
            "wam dane”."),
        .patronTitle = QStringLiteral("Jezus Chrystus, Najwyższy i Wieczny Kapłan"),
        .patronDescription = QStringLiteral(
            "Dzień szczególnej modlitwy za duszpasterzy i o nowe powołania kapłańskie. W czwartek Kościół wspomina "
            "ustanowienie Eucharystii i sakramentu kapłaństwa w Wieczerniku."),
        .thoughtAuthor = QStringLiteral("Święty Jan Maria Vianney"),
        .thoughtText = QStringLiteral("Kapłaństwo to miłość Serca Jezusowego. Módlmy się za naszych kapłanów, "
                                      "aby byli świętymi pasterzami."),
    };
}

// Friday, weekday 5. The first reading changes to the First Letter to Timothy, which Saturday
// continues from verse 15, while the gospel stays in Luke.
DailyLiturgyContent friday()
{
    // The colour here names two possibilities in one string, „Czerwień lub fiolet”. Code that
    // turns the colour name into a paint colour has to handle this value as well as the single
    // names „Zieleń” and „Biel”. The patron fields hold the theme of the day instead of a saint,
    // so the title cannot be treated as a person's name.
    return {
        .dayTitle = QStringLiteral("Piątek w okresie zwykłym"),
        .liturgicalColor = QStringLiteral("Czerwień lub fiolet"),
        .firstReadingReference = firstTimothy("1, 1-2. 12-14"),
        .firstReadingText = QStringLiteral(
            "Dzięki składam Temu, który mię umocnił, Chrystusowi Jezusowi, naszemu Panu, że uznał mnie za godnego "
            "wiary, skoro przeznaczył do posługi mnie, ongiś bluźniercę, prześladowcę i oszczercę.\nLecz dostąpiłem "
            "miłosierdzia, ponieważ działałem z nieświadomością w niewierze. A nad miarę obfitą okazała się łaska "
            "naszego Pana wraz z wiarą i miłością, która jest w Chrystusie Jezusie."),
        .psalmReference = QStringLiteral("Psalm 16 (15), 1b-2a i 5. 7-8. 11"),
        .psalmRefrain = QStringLiteral("Pan moim dziedzictwem i moim przeznaczeniem"),
        .psalmText = QStringLiteral("Zachowaj mnie, Boże, bo w Tobie szukam schronienia,\n"
                                    "mówię do Pana: „Tyś jest Panem moim”.\n"
                                    "Pan moim dziedzictwem i przeznaczeniem,\nTo On mój los zabezpiecza."),
        .gospelReference = luke("6, 39-42"),
        .gospelText = QStringLiteral(
            "Jezus opowiedział uczniom przypowieść: „Czy może niewidomy prowadzić niewidomego? Czy nie wpadną w dół "
            "obydwaj? Uczeń nie przewyższa nauczyciela. Lecz każdy, dopiero w pełni wykształcony, będzie jak jego "
            "nauczyciel.\nCzemu to widzisz drzazgę w oku swego brata, a belki we własnym oku nie dostrzegasz? "
            "Obłudniku, wyrzuć najpierw belkę ze swego oka, a wtedy przejrzysz, ażeby wyjąć drzazgę z oka swego "
            "brata”."),
        .patronTitle = QStringLiteral("Dzień Pamiątki Męki Pańskiej"),
        .patronDescription = QStringLiteral(
            "Każdy piątek w tradycji Kościoła w Polsce jest dniem pokuty, modlitwy, zadośćuczynienia i miłosierdzia "
            "wobec potrzebujących."),
        .thoughtAuthor = QStringLiteral("Święty Franciszek z Asyżu"),
        .thoughtText = QStringLiteral("Kłaniamy Ci się, Panie Jezu Chryste, tu i we wszystkich kościołach Twoich, które "
                                      "są na całym świecie, i błogosławimy Tobie, żeś przez święty krzyż swój świat "
                                      "odkupić raczył."),
    };
}

// Saturday. Besides being the set for weekday 6, it is what forWeekday returns for a number
// outside 1 to 7, so a change here also changes that fallback.
DailyLiturgyContent saturday()
{
    // The only set with the colour „Biel”. The title marks a memorial, unlike those of the other
    // six days, which follow the pattern "weekday w okresie zwykłym", so the weekday should not be
    // worked out from the title's wording.
    return {
        .dayTitle = QStringLiteral("Sobota — Wspomnienie Najświętszej Maryi Panny"),
        .liturgicalColor = QStringLiteral("Biel"),
        .firstReadingReference = firstTimothy("1, 15-17"),
        .firstReadingText = QStringLiteral(
            "Nauka to zasługująca na wiarę i godna całkowitego uznania, że Chrystus Jezus przyszedł na świat zbawić "
            "grzeszników, spośród których ja jestem pierwszy.\nKrólowi zaś wieków, nieśmiertelnemu, niewidzialnemu, "
            "Bogu samemu – cześć i chwała na wieki wieków. Amen."),
        .psalmReference = QStringLiteral("Psalm 113 (112), 1b-2. 3-4. 5 i 6-7"),
        .psalmRefrain = QStringLiteral("Niech imię Pana będzie pochwalone"),
        .psalmText = QStringLiteral("Chwalcie, słudzy Pańscy,\nchwalcie imię Pana.\n"
                                    "Niech imię Pana będzie błogosławione\nteraz i na wieki."),
        .gospelReference = luke("6, 43-49"),
        .gospelText = QStringLiteral(
            "Jezus powiedział do swoich uczniów: „Nie jest dobrym drzewem to, które wydaje zły owoc, ani złym "
            "drzewem to, które wydaje dobry owoc. Po owocu bowiem poznaje się każde drzewo.\nDobry człowiek z dobrego "
            "skarbca swego serca wydobywa dobro, a zły człowiek ze złego skarbca wydobywa zło. Bo z obfitości serca "
            "mówią jego usta”."),
        .patronTitle = QStringLiteral("Najświętsza Maryja Panna, Matka Kościoła"),
        .patronDescription = QStringLiteral(
            "Sobota w tradycji katolickiej jest w sposób szczególny dedykowana czci Matki Bożej. Kościół wspomina "
            "Jej wiarę, która nie zachwiała się w Wielką Sobotę."),
        .thoughtAuthor = QStringLiteral("Święta Matka Teresa z Kalkuty"),
        .thoughtText = QStringLiteral("Weź Maryję za swoją Matkę, a Ona nauczy cię kochać Jezusa tak, jak Ona Go kochała."),
    };
}

// Sunday, weekday 7. It stands apart from the other days: its three references are written in full
// because none of the helpers' books is read, and it is the only set with a second reading.
DailyLiturgyContent sunday()
{
    // The two second-reading fields stand between the psalm and the gospel, which is their place
    // in the struct's order as well as in the Mass. They belong together: a reference without its
    // text, or the reverse, would leave half a section to show.
    return {
        .dayTitle = QStringLiteral("Niedziela w okresie zwykłym"),
        .liturgicalColor = QStringLiteral("Zieleń"),
        .firstReadingReference = QStringLiteral("Księga Proroka Izajasza (Iz 35, 4-7a)"),
        .firstReadingText = QStringLiteral(
            "Powiedzcie małodusznym: Odwagi! Nie bójcie się! Oto wasz Bóg, oto pomsta; przychodzi Boża odpłata; "
            "On sam przychodzi, by was zbawić.\nWtedy przejrzą oczy niewidomych i uszy głuchych się otworzą. Wtedy "
            "chromy wyskoczy jak jeleń i język niemych wesoło krzyknie."),
        .psalmReference = QStringLiteral("Psalm 146 (145), 6c-7. 8-9a. 9bc-10"),
        .psalmRefrain = QStringLiteral("Chwal, duszo moja, Pana, Twego Boga"),
        .psalmText = QStringLiteral("Bóg wiary dochowuje na wieki,\nuciśnionym wymierza sprawiedliwość,\n"
                                    "chlebem karmi głodnych,\nwypuszcza na wolność uwięzionych.\n"
                                    "Pan przywraca wzrok ociemniałym,\nPan podnosi pochylonych."),
        .secondReadingReference = QStringLiteral("List świętego Jakuba Apostoła (Jk 2, 1-5)"),
        .secondReadingText = QStringLiteral(
            "Bracia moi, niech wiara wasza w Jezusa Chrystusa uwielbionego nie ma względu na osoby.\nCzyż Bóg nie "
            "wybrał ubogich tego świata na bogatych w wierze oraz na dziedziców królestwa przygotowanego tym, którzy "
            "Go miłują?"),
        .gospelReference = QStringLiteral("Ewangelia według świętego Marka (Mk 7, 31-37)"),
        .gospelText = QStringLiteral(
            "Jezus opuścił okolice Tyru i przez Sydon przyszedł nad Jezioro Galilejskie, przez środek posiadłości "
            "Dekapolu. Przyprowadzili Mu głuchoniemego i prosili Go, żeby położył na niego rękę.\nOn wziął go na bok, "
            "osobno od tłumu, włożył palce w jego uszy i śliną dotknął mu języka; a spojrzawszy w niebo, westchnął "
            "i rzekł do niego: „Effatha”, to znaczy: Otwórz się. Zaraz otworzyły się jego uszy, więzy języka się "
            "rozwiązały i mógł prawidłowo mówić."),
        .patronTitle = QStringLiteral("Dzień Pański — Pamiątka Zmartwychwstania Chrystusa Pana"),
        .patronDescription = QStringLiteral(
            "Każda niedziela stanowi fundament i rdzeń całego roku liturgicznego. Jest to dzień spotkania wspólnoty "
            "parafialnej przy Stole Słowa i Chleba Życia."),
        .thoughtAuthor = QStringLiteral("Święty Jan Paweł II (List Apostolski Dies Domini)"),
        .thoughtText = QStringLiteral("Eucharystia jest sakramentem obecności Chrystusa, który przychodzi do nas, "
                                      "by pozostać z nami aż do skończenia świata."),
    };
}

} // namespace

// Expects Qt's numbering, 1 for Monday to 7 for Sunday. Numbering that starts with Sunday as 0
// does not fit: its 0 would give Saturday's set instead of Sunday's.
DailyLiturgyContent DailyLiturgyService::forWeekday(int weekday)
{
    // There is no error result: whatever number comes in, one complete set goes out, so callers
    // need no check for an empty day.
    switch (weekday) {
    case 1:
        return monday();
    case 2:
        return tuesday();
    case 3:
        return wednesday();
    case 4:
        return thursday();
    case 5:
        return friday();
    // Sunday has its own case after 5 because 6 is left to the default branch. Without this case,
    // 7 would fall there too and Sunday would show Saturday's content.
    case 7:
        return sunday();
    // Reached by 6 and by every number not listed. QDate::dayOfWeek returns 0 for an invalid date,
    // so such a date ends here and gets Saturday's content.
    default:
        return saturday();
    }
}

// Only the weekday of the date counts: two dates exactly a week apart get equal content, and
// neither the season nor a feast is looked at.
DailyLiturgyContent DailyLiturgyService::getLiturgyForDate(const QDateTime &date) const
{
    // The conversion comes before date() because the same moment can lie on two calendar days.
    // With a local time two hours ahead of UTC, Sunday 22:30 UTC is Monday 00:30, so weekday 1 and
    // Monday's set are chosen; taking the date first would give 7 and Sunday's.
    return forWeekday(date.toLocalTime().date().dayOfWeek());
}

// The service needs nothing from the container, hence the unnamed parameter. It is offered as a
// provider so that others get it through the container, as the provider below does, instead of
// making their own.
const Provider<DailyLiturgyService> dailyLiturgyServiceProvider{
    "dailyLiturgyServiceProvider", [](ProviderContainer &) { return std::make_shared<DailyLiturgyService>(); }};

// Holds a finished content value, not the service, so a view can read the fields directly. For a
// day other than today, ask the service with getLiturgyForDate.
const Provider<DailyLiturgyContent> todayLiturgyProvider{
    "todayLiturgyProvider", [](ProviderContainer &c) {
        // The clock is read when this builder runs, and the result belongs to the weekday of that
        // moment. The set returned by value is moved into the shared object, so its strings are
        // not copied.
        return std::make_shared<DailyLiturgyContent>(
            c.watch(dailyLiturgyServiceProvider).getLiturgyForDate(QDateTime::currentDateTime()));
    }};

} // namespace parishioner
