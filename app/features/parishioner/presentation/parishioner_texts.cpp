/*
 * Looks up the home page's texts in a constant table with one row per HomeText key and one column
 * per language.
 */
#include "features/parishioner/presentation/parishioner_texts.h"

#include "kit/widgets/widget_kit.h"

#include <array>

namespace parishioner {

namespace {

// Holds pointers to string literals, so the table costs no set-up at run time.
struct Row {
    const char *pl;
    const char *it;
    const char *en;
};

// Rows must stand in the order of the HomeText enumerators, because the key's number is the index:
// wallTitle is 14 and reads the fifteenth row, "Prayer Wall". A new key needs its row at the same
// position and a larger array size. The spaces at the end of the vestments texts and at the start
// of the last row are needed, as callers join a value directly to them.
constexpr std::array<Row, 23> table{{
    {"Parafia odwiedzana", "Parrocchia visitata", "Visited parish"},
    {"Szaty: ", "Paramenti: ", "Vestments: "},
    {"Słowo Boże na dziś", "Parola di Dio di Oggi", "Word of God for Today"},
    {"Wszystkie czytania", "Tutte le letture", "All readings"},
    {"Najbliższa Msza Święta i Spowiedź", "Prossima Santa Messa e Confessione", "Next Holy Mass & Confession"},
    {"Msza wieczorna", "Messa serale", "Evening Mass"},
    {"Dzisiaj o 18:00", "Oggi alle 18:00", "Today at 18:00"},
    {"Pozostało około 2 godzin", "Circa 2 ore rimanenti", "About 2 hours remaining"},
    {"Spowiedź Święta", "Confessione", "Holy Confession"},
    {"17:30 do 18:00", "17:30 - 18:00", "5:30 PM to 6:00 PM"},
    {"30 minut przed Mszą", "30 minuti prima della Messa", "30 minutes before Mass"},
    {"Szybkie sprawy parafialne", "Pratiche parrocchiali rapide", "Quick Parish Affairs"},
    {"Zamów intencję", "Richiedi intenzione", "Order Mass Intention"},
    {"Msza święta", "Santa Messa", "Holy Mass"},
    {"Ściana modlitwy", "Bacheca di preghiera", "Prayer Wall"},
    {"Dołącz do intencji", "Unisciti alla preghiera", "Join in prayer"},
    {"Moje sakramenty", "I miei sacramenti", "My sacraments"},
    {"Zaświadczenia", "Certificati", "Certificates"},
    {"Wirtualna taca", "Offerta online", "Online offering"},
    {"Wsparcie parafii", "Sostegno alla parrocchia", "Parish support"},
    {"Ściana modlitwy wspólnoty", "Muro di preghiera della comunità", "Community Prayer Wall"},
    {"Wszystkie intencje", "Tutte le intenzioni", "All intentions"},
    {" osób modli się", " persone in preghiera", " people praying"},
}};

} // namespace

// The index is not range-checked, so the key must be a declared enumerator.
QString homeText(HomeText key, const QString &language)
{
    const Row &row = table[static_cast<size_t>(key)];
    if (language == QLatin1String("pl"))
        return QString::fromUtf8(row.pl);
    if (language == QLatin1String("it"))
        return QString::fromUtf8(row.it);
    return QString::fromUtf8(row.en);
}

// Takes the language from the widget, then uses the lookup above.
QString homeText(HomeText key, const QWidget *context) { return homeText(key, widget_kit::uiLanguage(context)); }

} // namespace parishioner
