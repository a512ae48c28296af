/*
 * Builds two one-page funeral documents, the certificate and the consent to a burial elsewhere,
 * from the same funeral record. Each public generate wraps a local function in a lambda and gives
 * it to certificate_skeleton::generate, which calls it with the drawing context. The local
 * functions first assemble a list of rows, then place it between header and signature with
 * mainColumn, and finish with singlePage. Optional rows bring their own gap, so leaving one out
 * does not leave a hole.
 */
#include "features/printouts/presentation/services/funeral_certificate_generator.h"

#include "features/printouts/presentation/services/certificate_skeleton.h"
#include "features/printouts/presentation/services/record_values.h"
#include "features/printouts/presentation/services/register_document_blocks.h"

namespace {

// Each field carries a Polish and an English label, whatever the document language. Missing values
// show as a hyphen, so a blank reads as "not recorded" and the form keeps its layout.
pdf::Document funeralCertificate(const certificate_skeleton::Context &c, const funerals::Funeral &r)
{
    using namespace pdf;
    using namespace certificate_skeleton;
    using namespace register_document_blocks;
    using namespace record_values;
    // For values already turned into plain text; the optional ones further down go through
    // orHyphen instead.
    auto hyphenIfEmpty = [](const QString &v) { return v.isEmpty() ? QStringLiteral("-") : v; };
    // Two fields side by side in the proportion 2 to 3, the narrower for a date and the wider for
    // a place. Sharing the helper keeps the columns aligned from row to row.
    auto pair = [&c](const QString &l1, const QString &s1, const QString &v1, const QString &l2, const QString &s2,
                     const QString &v2) {
        return fieldRow({{field(c, l1, s1, v1), 2}, {field(c, l2, s2, v2), 3}}, 14);
    };
    // The birth date can hold a marker for "unknown"; isUnknownBirthDate must be asked before
    // dayText, or the marker would be printed as if it were a real date.
    QList<NodePtr> rows{
        gap(20),
        field(c, QStringLiteral("Imię (imiona) i nazwisko zmarłego"), QStringLiteral("Name and Surname of the Deceased"),
              textOf(r.deceasedFirstName) + QLatin1Char(' ') + textOf(r.deceasedLastName)),
        gap(14),
        pair(QStringLiteral("Data urodzenia"), QStringLiteral("Date of Birth"),
             funerals::isUnknownBirthDate(r.birthDate) ? QStringLiteral("-") : dayText(r.birthDate),
             QStringLiteral("Miejsce urodzenia"), QStringLiteral("Place of Birth"), hyphenIfEmpty(textOf(r.birthPlace))),
        gap(14),
        pair(QStringLiteral("Data śmierci"), QStringLiteral("Date of Death"), dayText(r.deathDate),
             QStringLiteral("Miejsce śmierci"), QStringLiteral("Place of Death"), hyphenIfEmpty(textOf(r.deathPlace))),
        gap(14),
    };
    // The cause of death is the one field dropped when empty instead of showing a hyphen. Its
    // trailing gap goes with it, so the spacing between the neighbouring rows stays at 14.
    if (!textOf(r.causeOfDeath).isEmpty())
        rows << field(c, QStringLiteral("Przyczyna śmierci"), QStringLiteral("Cause of Death"), textOf(r.causeOfDeath))
             << gap(14);
    // From here on the rows are appended after the optional one, which fixes the printed order:
    // death, cause, funeral, priest, notes.
    rows << pair(QStringLiteral("Data pogrzebu"), QStringLiteral("Date of Funeral"), dayText(r.funeralDate),
                 QStringLiteral("Miejsce pochówku"), QStringLiteral("Place of Burial"), orHyphen(optionalText(r.burialPlace)))
         << gap(14)
         << field(c, QStringLiteral("Kapłan odprawiający"), QStringLiteral("Officiating Priest"),
                  orHyphen(optionalText(r.priestPerforming)))
         << gap(14) << notesField(c, optionalText(r.notes));
    // The rows enter as a single stretched column, so the fields take the full width. No signature
    // label is given here, unlike in the consent.
    NodePtr content = mainColumn(c, header(c, QStringLiteral("Testimonium Mortis"), QStringLiteral("ŚWIADECTWO POGRZEBU")),
                                 {column(rows, CrossAlign::stretch)}, std::nullopt, 14);
    return singlePage(c, PageSetup{}, content);
}

// Every pick below lists the Polish text first and the Latin second. Field labels come in pairs
// with the languages swapped, so a reader of either language finds a label they understand.
pdf::Document funeralConsent(const certificate_skeleton::Context &c, const funerals::Funeral &r)
{
    using namespace pdf;
    using namespace certificate_skeleton;
    using namespace register_document_blocks;
    using namespace record_values;
    const QColor ink(0x1E, 0x29, 0x3B);
    // Trimming removes the joining space when one part is missing: an empty first name and "Nowak"
    // give "Nowak", not " Nowak". With both missing the result is empty, which is what the dash
    // below tests for.
    const QString name = (textOf(r.deceasedFirstName) + QLatin1Char(' ') + textOf(r.deceasedLastName)).trimmed();
    const QString deathPlace = textOf(r.deathPlace);
    const QString city = c.configuration.addressCity.value_or(QString());
    const QString residence = !deathPlace.isEmpty() ? deathPlace : city;
    const QString shownName = name.isEmpty() ? QStringLiteral("—") : name;
    // The Polish sentence names a place in parentheses, so an empty residence is replaced by the
    // parish name there, while the residence field further down shows a dash. The Latin sentence
    // mentions no place and needs no substitute.
    const QString declaration =
        c.latin()
            ? QStringLiteral("Hisce litteris testamur atque licentiam libenter concedimus, ut exsequiae ecclesiasticae piae "
                             "memoriae ")
                  + shownName
                  + QStringLiteral(", in hac paroecia domicilium habentis, in alia paroecia legitime ac christiano ritu "
                                   "celebrentur ad normam can. 1177 § 2 CIC.")
            : QStringLiteral("Niniejszym zaświadczam i wyrażam zgodę, aby pogrzeb katolicki śp. ") + shownName
                  + QStringLiteral(", zamieszkałego(ej) na terenie tutejszej parafii (")
                  + (residence.isEmpty() ? c.configuration.name : residence)
                  + QStringLiteral("), odbył się poza parafią stałego zamieszkania (zgodnie z kan. 1177 § 2 Kodeksu Prawa "
                                   "Kanonicznego).");
    // Draws a small square with a label to its right. An unticked box passes a null mark but keeps
    // its fixed 12 by 12 size, so ticked and unticked labels line up.
    auto checkbox = [&c, ink](const QString &label, bool ticked) {
        BoxStyle square;
        square.width = 12;
        square.height = 12;
        square.borderWidth = 0.8;
        square.borderColor = ink;
        square.radius = 2;
        square.align = Qt::AlignCenter;
        NodePtr mark = ticked ? text(QStringLiteral("✓"), printoutStyle(c.regular, 8.5, ink)) : nullptr;
        return row({box(square, mark), gap(5), text(label, printoutStyle(c.regular, 8, QColor(0x33, 0x41, 0x55)))},
                   CrossAlign::center);
    };
    BoxStyle sacraments;
    sacraments.fill = QColor(0xF8, 0xFA, 0xFC);
    sacraments.borderColor = QColor(0xCB, 0xD5, 0xE1);
    sacraments.borderWidth = 0.6;
    sacraments.radius = 4;
    sacraments.padding = Insets::all(10);
    NodePtr sacramentsBox = box(
        sacraments,
        column({text(c.pick(QStringLiteral("ZAOPATRZENIE SAKRAMENTAMI ŚW. PRZED ŚMIERCIĄ"),
                            QStringLiteral("SACRAMENTA ANTE MORTEM RECEPTA")),
                     printoutStyle(c.bold, 8.5, ink)),
                gap(6),
                row({checkbox(c.pick(QStringLiteral("Sakrament Pokuty"), QStringLiteral("Poenitentia (Spowiedź)")), true),
                     checkbox(c.pick(QStringLiteral("Komunia Święta"), QStringLiteral("Eucharistia (Komunia św.)")), true),
                     checkbox(c.pick(QStringLiteral("Namaszczenie Chorych"), QStringLiteral("Unctio infirmorum")), true),
                     checkbox(c.pick(QStringLiteral("Wiatyk"), QStringLiteral("Viaticum (Wiatyk)")), false)},
                    CrossAlign::center, MainAlign::spaceBetween)},
               CrossAlign::stretch));
    // The order of this list is the order on the page. The name and residence repeat what the
    // declaration says, using the same values, so text and fields cannot disagree about the name.
    QList<NodePtr> rows{
        gap(14),
        declarationBox(c, c.pick(QStringLiteral("OŚWIADCZENIE I ZGODA NA POGRZEB"), QStringLiteral("DECLARATIO ET LICENTIA SEPULTURAE")),
                       declaration),
        gap(12),
        field(c, c.pick(QStringLiteral("Imię i nazwisko zmarłego(ej)"), QStringLiteral("Nomen et cognomen defuncti")),
              c.pick(QStringLiteral("Nomen et cognomen"), QStringLiteral("Imię i nazwisko")), shownName),
        gap(8),
        field(c, c.pick(QStringLiteral("Ostatnie miejsce zamieszkania"), QStringLiteral("Domicilium defuncti")),
              c.pick(QStringLiteral("Domicilium"), QStringLiteral("Miejsce zamieszkania")), orEmDash(residence)),
        gap(10),
        sacramentsBox,
    };
    // Trimmed before the test, so notes made of blanks add neither a field nor the gap before it.
    const QString notes = textOf(r.notes).trimmed();
    if (!notes.isEmpty())
        rows << gap(8)
             << field(c, c.pick(QStringLiteral("Uwagi duszpasterskie"), QStringLiteral("Adnotationes")),
                      c.pick(QStringLiteral("Adnotationes"), QStringLiteral("Uwagi")), notes);
    NodePtr content = mainColumn(c,
                                 header(c, QStringLiteral("Licentia Sepulturae Extra Paroeciam"),
                                        QStringLiteral("ZGODA NA POGRZEB POZA PARAFIĄ"), std::nullopt, 54),
                                 rows, c.pick(QStringLiteral("Podpis proboszcza"), QStringLiteral("Parochus")), 10);
    // This page sets its own margins and inner padding, where the certificate takes the defaults
    // of PageSetup. The values are positional, so their order must match the struct.
    return singlePage(c, PageSetup{PageFormat::a4(), Insets::all(16), 380, 0.06, false, Insets::only(22, 18, 22, 16)}, content);
}

} // namespace

QFuture<QByteArray> FuneralCertificateGenerator::generate(const funerals::Funeral &funeral,
                                                          const ParishConfiguration &configuration,
                                                          const QString &documentLanguage)
{
    // The funeral is copied into the lambda, which keeps the drawing independent of the caller's
    // reference.
    return certificate_skeleton::generate(configuration, documentLanguage, [funeral](const certificate_skeleton::Context &c) {
        return funeralCertificate(c, funeral);
    });
}

QFuture<QByteArray> FuneralConsentGenerator::generate(const funerals::Funeral &funeral,
                                                      const ParishConfiguration &configuration,
                                                      const QString &documentLanguage)
{
    // Same arrangement as for the certificate: the record is copied, and the language reaches the
    // drawing through the context.
    return certificate_skeleton::generate(configuration, documentLanguage, [funeral](const certificate_skeleton::Context &c) {
        return funeralConsent(c, funeral);
    });
}
