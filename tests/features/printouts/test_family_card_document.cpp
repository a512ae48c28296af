#include "features/families/presentation/pages/family_details_page.h"
#include "features/printouts/presentation/services/family_card_generator.h"
#include "printout_test_support.h"
#include "support/registry.h"

#include <QTest>

using families::FamilyMember;

namespace {

FamilyMember member(const QString &first, const QString &function, const std::optional<QDate> &born = std::nullopt)
{
    FamilyMember m = FamilyMember::initial(QStringLiteral("f1"));
    m.firstName = first;
    m.lastName = QStringLiteral("Nowak");
    m.function = function;
    if (born)
        m.dateOfBirth = db::DateTime(born->startOfDay());
    return m;
}

} // namespace

class FamilyCardDocumentTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { PrintoutAssetsLoader::clearCaches(); }

    void theHouseholdOnOnePage()
    {
        families::Family family = families::Family::initial(QStringLiteral("parish-1"));
        family.familyName = QStringLiteral("Nowakowie");
        family.addressStreet = QStringLiteral("Lipowa");
        family.addressHouseNumber = QStringLiteral("7");
        family.addressCity = QStringLiteral("Kraków");
        family.notes = QStringLiteral("Kolęda po 17:00");
        FamilyMember father = member(QStringLiteral("Jan"), QStringLiteral("Ojciec"), QDate(1980, 3, 2));
        father.weddingDate = db::DateTime(QDate(2005, 6, 18).startOfDay());
        const QVariantMap data = families::FamilyDetailsPage::familyCardData(
            family,
            {father, member(QStringLiteral("Anna"), QStringLiteral("Matka")), member(QStringLiteral("Piotr"), QStringLiteral("Syn"), QDate(2010, 1, 5)),
             member(QStringLiteral("Zofia"), QStringLiteral("Babcia"))},
            QDateTime(QDate(2026, 1, 6), QTime(16, 0)));
        PrintoutParish parish;
        const GeneratedPrintout out = generated(FamilyCardGenerator::generate(data, PdfStyle::modern(), parish.configuration));
        const QString joined = out.lines().join(QLatin1Char('|'));
        for (const QString &line : {QStringLiteral("KARTA RODZINY"), QStringLiteral("Nowakowie"), QStringLiteral("Lipowa, 7, Kraków"),
                                    QStringLiteral("06.01.2026"), QStringLiteral("Jan Nowak"), QStringLiteral("02.03.1980"),
                                    QStringLiteral("Anna Nowak"), QStringLiteral("Data ślubu: 18.06.2005"),
                                    QStringLiteral("Piotr Nowak"), QStringLiteral("Zofia Nowak"), QStringLiteral("Kolęda po 17:00")})
            QVERIFY2(out.has(line), qPrintable(line + QStringLiteral(" in ") + joined));
        QCOMPARE(pdf_tools::pageSizes(out.bytes).size(), 1);
        // The couple comes before the children, the children before the other residents.
        QVERIFY(out.find(QStringLiteral("Jan Nowak"))->origin.y() < out.find(QStringLiteral("Piotr Nowak"))->origin.y());
        QVERIFY(out.find(QStringLiteral("Piotr Nowak"))->origin.y() < out.find(QStringLiteral("Zofia Nowak"))->origin.y());
    }

    void anEmptyHousehold()
    {
        families::Family family = families::Family::initial(QStringLiteral("parish-1"));
        const QVariantMap data = families::FamilyDetailsPage::familyCardData(family, {}, QDateTime(QDate(2026, 1, 6), QTime(9, 0)));
        PrintoutParish parish;
        const GeneratedPrintout out = generated(FamilyCardGenerator::generate(data, PdfStyle::classic(), parish.configuration));
        QVERIFY(out.has(QStringLiteral("Data ślubu: —")));
        QCOMPARE(pdf_tools::pageSizes(out.bytes).size(), 1);
    }
};

SORVIA_TEST(FamilyCardDocumentTest)
#include "test_family_card_document.moc"
