/*
 * Serves the prayer book as one fixed list, built on the first call and then shared by every
 * caller. The strings are Polish display text already divided into lines, so a view has only to
 * honour the line breaks. Nothing here looks up, filters or sorts: a caller that wants one prayer
 * or one category goes through the list itself. The order of the entries is therefore part of the
 * data.
 */
#include "features/parishioner/domain/canonical_prayers.h"

namespace parishioner {

// Adjacent literals are joined with nothing between them, so a line ends only where "\n" is
// written, and a literal that breaks inside a sentence needs a space at the join: "którzy za "
// before "zwiastowaniem" stays two words. Two breaks in a row leave an empty line, which parts the
// verses of „Anioł Pański” and the sections of the chaplet. A shortened line such as „Zdrowaś
// Maryjo...” is plain text; it is not expanded from that prayer's own entry.
const QList<CanonicalPrayer> &canonicalPrayers()
{
    // Each entry is filled by position: id, title, category, text, source, suggested intention.
    // All six are strings, so two swapped values, or a field inserted in the middle of the struct,
    // would still compile and put text in the wrong place. The ids are distinct, in lower case and
    // without Polish letters. Entries of one category need not be neighbours: „Podstawowe” is
    // first and third, „Maryjne” second and fourth, so grouping has to compare the category across
    // the whole list.
    static const QList<CanonicalPrayer> prayers{
        {QStringLiteral("ojcze-nasz"), QStringLiteral("Modlitwa Pańska (Ojcze Nasz)"), QStringLiteral("Podstawowe"),
         QStringLiteral("Ojcze nasz, któryś jest w niebie,\nświęć się imię Twoje;\nprzyjdź królestwo Twoje;\n"
                        "bądź wola Twoja jako w niebie, tak i na ziemi.\nChleba naszego powszedniego daj nam dzisiaj;\n"
                        "i odpuść nam nasze winy,\njako i my odpuszczamy naszym winowajcom;\n"
                        "i nie wódź nas na pokuszenie,\nale nas zbaw ode Złego.\nAmen."),
         QStringLiteral("Ewangelia według świętego Mateusza (Mt 6, 9-13)"),
         QStringLiteral("W każdej intencji dziękczynnej i błagalnej")},
        {QStringLiteral("zdrowas-maryjo"), QStringLiteral("Pozdrowienie Anielskie (Zdrowaś Maryjo)"),
         QStringLiteral("Maryjne"),
         QStringLiteral("Zdrowaś Maryjo, łaski pełna, Pan z Tobą,\nbłogosławionaś Ty między niewiastami\n"
                        "i błogosławiony owoc żywota Twojego, Jezus.\nŚwięta Maryjo, Matko Boża,\n"
                        "módl się za nami grzesznymi\nteraz i w godzinę śmierci naszej.\nAmen."),
         QStringLiteral("Ewangelia według świętego Łukasza (Łk 1, 28. 42)"),
         QStringLiteral("O opiekę Matki Bożej w trudnych chwilach")},
        {QStringLiteral("chwala-ojcu"), QStringLiteral("Chwała Ojcu (Doksologia)"), QStringLiteral("Podstawowe"),
         QStringLiteral("Chwała Ojcu i Synowi, i Duchowi Świętemu,\njak była na początku, teraz i zawsze,\n"
                        "i na wieki wieków.\nAmen."),
         QStringLiteral("Tradycja Apostolska Kościoła"), QStringLiteral("Uwielbienie Trójcy Przenajświętszej")},
        {QStringLiteral("pod-twoja-obrone"), QStringLiteral("Pod Twoją Obronę (Sub Tuum Praesidium)"),
         QStringLiteral("Maryjne"),
         QStringLiteral("Pod Twoją obronę uciekamy się,\nŚwięta Boża Rodzicielko,\nnaszymi prośbami racz nie gardzić\n"
                        "w potrzebach naszych,\nale od wszelakich złych przygód\nracz nas zawsze wybawiać,\n"
                        "Panno chwalebna i błogosławiona.\nO Pani nasza, Orędowniczko nasza,\nPośredniczko nasza, "
                        "Pocieszycielko nasza.\nZ Synem swoim nas pojednaj,\nSynowi swojemu nas polecaj,\n"
                        "swojemu Synowi nas oddawaj.\nAmen."),
         QStringLiteral("Najstarsza modlitwa maryjna Kościoła z III wieku"),
         QStringLiteral("O ratunek w pokusach i niebezpieczeństwach")},
        {QStringLiteral("aniol-panski"), QStringLiteral("Anioł Pański"), QStringLiteral("Codzienne"),
         QStringLiteral("K. Anioł Pański zwiastował Pannie Maryi.\nW. I poczęła z Ducha Świętego.\nZdrowaś Maryjo...\n\n"
                        "K. Oto ja służebnica Pańska.\nW. Niech mi się stanie według słowa twego.\nZdrowaś Maryjo...\n\n"
                        "K. A Słowo ciałem się stało.\nW. I zamieszkało między nami.\nZdrowaś Maryjo...\n\n"
                        "K. Módl się za nami, Święta Boża Rodzicielko.\n"
                        "W. Abyśmy się stali godnymi obietnic Chrystusowych.\n\n"
                        "Módlmy się: Łaskę Twoją, prosimy Cię, Panie, racz wlać w serca nasze, abyśmy, którzy za "
                        "zwiastowaniem anielskim Wcielenie Chrystusa, Syna Twojego, poznali, przez mękę Jego i krzyż "
                        "do chwały zmartwychwstania byli doprowadzeni. Przez Chrystusa, Pana naszego. Amen."),
         QStringLiteral("Tradycja Kościoła (godziny: 6:00, 12:00, 18:00)"),
         QStringLiteral("Wspomnienie Wcielenia Syna Bożego")},
        {QStringLiteral("koronka-milosierdzie"), QStringLiteral("Koronka do Miłosierdzia Bożego"),
         QStringLiteral("Do Miłosierdzia Bożego"),
         QStringLiteral("Na początku:\nOjcze nasz...\nZdrowaś Maryjo...\nWierzę w Boga...\n\n"
                        "Na dużych paciorkach:\nOjcze Przedwieczny, ofiaruję Ci Ciało i Krew, Duszę i Bóstwo "
                        "najmilszego Syna Twojego, a Pana naszego Jezusa Chrystusa, na przebłaganie za grzechy nasze "
                        "i całego świata.\n\n"
                        "Na małych paciorkach (10 razy):\nDla Jego bolesnej męki miej miłosierdzie dla nas i całego "
                        "świata.\n\n"
                        "Na zakończenie (3 razy):\nŚwięty Boże, Święty Mocny, Święty Nieśmiertelny, zmiłuj się nad "
                        "nami i nad całym światem.\n\n"
                        "O Krwi i Wodo, która wytrysnęłaś z Najświętszego Serca Jezusowego jako zdrój miłosierdzia "
                        "dla nas, ufam Tobie."),
         QStringLiteral("Dzienniczek świętej siostry Faustyny Kowalskiej"),
         QStringLiteral("O miłosierdzie dla nas i całego świata (godzina 15:00)")},
        {QStringLiteral("akt-zalu"), QStringLiteral("Akt Żalu i Skruchy"), QStringLiteral("Sakramentalne"),
         QStringLiteral("Ach, żałuję za me złości\njedynie dla Twej miłości.\nBądź miłościw mnie grzesznemu,\n"
                        "do Ciebie się uciekającemu.\nOjcze niebieski, przebacz mi,\nboś Ty Ojcem dobrym jest,\n"
                        "a ja Twym dzieckiem.\nAmen."),
         QStringLiteral("Obrzędy Sakramentu Pokuty i Pojednania"),
         QStringLiteral("Przed przystąpieniem do Spowiedzi Świętej")},
        {QStringLiteral("swiety-michale"), QStringLiteral("Modlitwa do świętego Michała Archanioła"),
         QStringLiteral("Ochronne"),
         QStringLiteral("Święty Michale Archaniele,\nwspomagaj nas w walce,\na przeciw niegodziwości\n"
                        "i zasadzkom złego ducha\nbądź naszą obroną.\nOby go Bóg pogromić raczył, pokornie prosimy,\n"
                        "a Ty, Wodzu niebieskich zastępów,\nszatana i inne duchy złe,\nktóre na zgubę dusz krążą po "
                        "świecie,\nmocą Bożą strąć do piekła. Amen."),
         QStringLiteral("Papież Leon XIII (1886)"), QStringLiteral("O obronę przed zasadzkami złego ducha")},
        {QStringLiteral("carlo-acutis"), QStringLiteral("Modlitwa o wstawiennictwo błogosławionego Carla Acutisa"),
         QStringLiteral("Współczesne orędownictwo"),
         QStringLiteral("Boże, nasz Ojcze,\ndziękujemy Ci za to, że dałeś nam Carla,\nwzór życia dla młodych\n"
                        "i orędownika miłości do Eucharystii.\nSpraw, abyśmy idąc za jego przykładem,\n"
                        "codziennie szukali Ciebie\nw Najświętszym Sakramencie\ni w drugim człowieku.\n"
                        "Udziel naszym rodzinom\npokoju i jedności,\na młodzieży odwagi\nw dawaniu świadectwa wiary.\n"
                        "Za jego wstawiennictwem\nwysłuchaj nasze prośby.\nAmen."),
         QStringLiteral("Oficjalna modlitwa zatwierdzona przez kurię diecezjalną"),
         QStringLiteral("Dla młodzieży, rodzin oraz o umiłowanie Eucharystii")},
    };
    // A function-local static is initialised once, even if several threads make the first call
    // together. The reference stays valid until static objects are destroyed at exit, so a caller
    // may keep it, or a pointer to an entry, without copying the list.
    return prayers;
}

} // namespace parishioner
