/*
 * Composes the First Communion keepsake as a list of centred nodes inside the shared certificate
 * frame. The drawing sits in a lambda passed to certificate_skeleton::generate, which supplies the
 * context with fonts, language and configuration. The register's generator is a thin adapter: it
 * reads the current parish from the provider container and forwards to the static generator.
 */
#include "features/printouts/presentation/services/first_communion_certificate_generator.h"

#include "core/providers/parish_sources.h"
#include "features/printouts/presentation/services/certificate_skeleton.h"
#include "features/printouts/presentation/services/record_values.h"

#include <QLocale>

using namespace pdf;
using namespace certificate_skeleton;

// The locale is named outright, so the month comes out in Polish whatever the system language is.
// The pattern "d" has no leading zero: 2025-05-03 gives "3 maja 2025".
QString FirstCommunionCertificateGenerator::communionDay(const QDate &date)
{
    return QLocale(QLocale::Polish, QLocale::Poland).toString(date, QStringLiteral("d MMMM yyyy"));
}

QFuture<QByteArray> FirstCommunionCertificateGenerator::generate(const first_communions::FirstCommunionData &data,
                                                                 const ParishConfiguration &configuration,
                                                                 const QString &documentLanguage)
{
    // The record is captured by value, so the drawing does not depend on how long the caller's
    // object lives.
    return certificate_skeleton::generate(configuration, documentLanguage, [data](const Context &c) {
        const QColor ink(0x1E, 0x29, 0x3B);
        const QString day = communionDay(record_values::dayOf(data.communionDate));
        // The arguments of pick go Polish first, Latin second; swapping them would put the wrong
        // language on the page.
        const QString verse = c.pick(
            QStringLiteral("„Ja jestem chlebem żywym, który zstąpił z nieba. Jeśli kto spożywa ten chleb, będzie żył na "
                           "wieki.” (J 6, 51)"),
            QStringLiteral("„Ego sum panis vivus, qui de caelo descendi. Si quis manducaverit ex hoc pane, vivet in "
                           "aeternum.” (Io 6, 51)"));
        const QString dateLine = c.latin() ? QStringLiteral("Die ") + day : QStringLiteral("Dnia ") + day + QStringLiteral(" roku");
        const QString church = c.pick(QStringLiteral("w Kościele Parafialnym pw. "), QStringLiteral("in Ecclesia Paroeciali: "))
                               + data.parishName;
        const QString admission = c.pick(QStringLiteral("do Pierwszej Komunii Świętej uroczyście przystąpił(a):"),
                                         QStringLiteral("ad Primam Sanctam Communionem admissus(a) est:"));
        const TextOptions centred{.align = TextAlign::center};

        TextStyle verseStyle = printoutStyle(c.regular, 9.5, QColor(0x92, 0x40, 0x0E));
        verseStyle.italic = true;
        BoxStyle verseBox;
        verseBox.fill = QColor(0xFE, 0xF3, 0xC7);
        verseBox.borderColor = QColor(0xFD, 0xE6, 0x8A);
        verseBox.borderWidth = 0.6;
        verseBox.radius = 6;
        verseBox.padding = Insets::only(20, 8, 20, 8);
        BoxStyle nameBox;
        nameBox.borderColor = QColor(0xFF, 0x8F, 0x00);
        nameBox.borderWidth = 1.5;
        // With just the bottom side drawn, the border becomes a gold line under the name, and the
        // padding of 32 on both sides makes it longer than the name itself.
        nameBox.sides = Side::bottom;
        nameBox.padding = Insets::only(32, 8, 32, 8);

        QList<NodePtr> content{
            gap(14),
            box(verseBox, text(verse, verseStyle, centred)),
            gap(16),
            text(dateLine, printoutStyle(c.bold, 12, ink), centred),
            gap(6),
            text(church, printoutStyle(c.regular, 11, QColor(0x33, 0x41, 0x55)), centred),
            gap(14),
            text(admission, printoutStyle(c.regular, 11, QColor(0x47, 0x55, 0x69)), centred),
            gap(10),
            box(nameBox, text(data.fullName, printoutStyle(c.bold, 22, ink, 0.5), centred)),
            gap(14),
        };
        const QString baptismParish = data.baptismParish.value_or(QString()).trimmed();
        // The baptism line appears when at least one of its two facts is known, and "..." stands
        // for the other. A parish without a date reads "Ochrzczony(a) dnia ... w parafii: " and
        // the parish; with neither, the line is left out. Trimming first makes a parish of blanks
        // count as missing.
        if (!baptismParish.isEmpty() || data.baptismDate) {
            const QString when = data.baptismDate ? record_values::dayText(*data.baptismDate) : QStringLiteral("...");
            const QString where = baptismParish.isEmpty() ? QStringLiteral("...") : baptismParish;
            const QString line = c.latin() ? QStringLiteral("Baptizatus(a) die ") + when + QStringLiteral(" in paroecia: ") + where
                                           : QStringLiteral("Ochrzczony(a) dnia ") + when + QStringLiteral(" w parafii: ") + where;
            content << text(line, printoutStyle(c.regular, 9.5, QColor(0x61, 0x61, 0x61)), centred);
        }
        const QString celebrant = data.celebrantName.value_or(QString()).trimmed();
        // The Latin page is signed with the office. The Polish one shows the celebrant's name, and
        // falls back to the office when the name is absent or blank.
        const QString role = c.latin() ? QStringLiteral("Parochus")
                                       : (celebrant.isEmpty() ? QStringLiteral("Proboszcz Parafii") : celebrant);
        NodePtr column = mainColumn(c,
                                    header(c, QStringLiteral("Testimonium Primae Communionis Sanctae"),
                                           QStringLiteral("PAMIĄTKA PIERWSZEJ KOMUNII ŚWIĘTEJ"), std::nullopt, 52),
                                    content, role, 10, true, CrossAlign::center);
        return singlePage(c, PageSetup{PageFormat::a4(), Insets::all(16), 380, 0.06, true, {}}, column);
    });
}

QFuture<QByteArray> MementoKeepsakeGenerator::generate(const first_communions::FirstCommunionData &data)
{
    // The configuration is read at each call, so a keepsake follows the parish settings held at
    // that moment.
    const auto &configuration = parishConfigStreamProvider(m_container).state();
    // A missing configuration gives a failed future instead of a throw, so callers have one place
    // to handle errors.
    if (!configuration)
        return QtFuture::makeExceptionalFuture<QByteArray>(
            std::make_exception_ptr(std::runtime_error("brak konfiguracji parafii")));
    // No language is passed, so the default "pl" applies and the register's keepsake comes out in
    // Polish.
    return FirstCommunionCertificateGenerator::generate(data, *configuration);
}
