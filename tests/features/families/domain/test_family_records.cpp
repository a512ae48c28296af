#include "data/local/database_fixture.h"
#include "features/families/data/mappers/family_mapper.h"
#include "features/families/domain/entities/family_state.h"
#include "support/registry.h"

#include <QTest>

using families::Family;
using families::FamilyMapper;
using families::FamilyMember;
using families::FamilyMemberMapper;
using families::FamilyState;
using families::FamilyStatus;

namespace {

// Revision, updatedBy and deletedAt get real values although toCompanion leaves them out. The
// round trip can then prove that they are dropped, not merely empty.
db::Family storedFamily()
{
    db::Family r;
    r.id = QStringLiteral("f1");
    r.parishId = QStringLiteral("p1");
    r.addressStreet = QStringLiteral("Lipowa");
    r.addressHouseNumber = QStringLiteral("12A");
    r.addressApartmentNumber = QStringLiteral("3");
    r.addressPostalCode = QStringLiteral("30-001");
    r.addressCity = QStringLiteral("Kraków");
    r.attentionRequired = true;
    r.attentionNotes = QStringLiteral("choroba");
    r.financialNotes = QStringLiteral("ofiara");
    r.notes = QStringLiteral("uwagi");
    r.familyName = QStringLiteral("Nowakowie");
    r.priestId = QStringLiteral("pr1");
    // The three stamps lie 0, 500 and 600 seconds after 2023-11-14 22:13:20 UTC. Being different,
    // they expose a mapper that swaps two of them.
    r.createdAt = db::DateTime::fromMSecs(1'700'000'000'000, true);
    r.updatedAt = db::DateTime::fromMSecs(1'700'000'500'000, true);
    r.isSynced = true;
    r.isDeleted = false;
    r.revision = 7;
    r.updatedBy = QStringLiteral("device");
    r.deletedAt = db::DateTime::fromMSecs(1'700'000'600'000, true);
    return r;
}

// The father, mother and spouse ids differ (m0, m9, m2), so a mapper that crosses these links
// fails the round trip. isSynced, isDeleted and deletedAt keep their defaults here.
db::FamilyMember storedMember()
{
    db::FamilyMember r;
    r.id = QStringLiteral("m1");
    r.parishId = QStringLiteral("p1");
    r.familyId = QStringLiteral("f1");
    r.firstName = QStringLiteral("Jan");
    r.lastName = QStringLiteral("Nowak");
    r.confirmationName = QStringLiteral("Paweł");
    r.function = QStringLiteral("Ojciec");
    r.marriageType = QStringLiteral("sakramentalne");
    r.fatherMemberId = QStringLiteral("m0");
    r.motherMemberId = QStringLiteral("m9");
    r.spouseMemberId = QStringLiteral("m2");
    // This is 1980-01-01 00:00 UTC. In a zone behind UTC the local date is still 31 December 1979,
    // so tests should compare the instant and not the calendar day.
    r.dateOfBirth = db::DateTime::fromMSecs(315'532'800'000, true);
    r.contactInfo = QStringLiteral("600 100 200");
    r.placeOfBirth = QStringLiteral("Tarnów");
    r.isDeceased = true;
    r.dateOfDeath = db::DateTime::fromMSecs(1'600'000'000'000, true);
    r.weddingDate = db::DateTime::fromMSecs(1'000'000'000'000, true);
    r.memberRole = QStringLiteral("parent");
    r.createdAt = db::DateTime::fromMSecs(1'700'000'000'000, true);
    r.updatedAt = db::DateTime::fromMSecs(1'700'000'500'000, true);
    r.revision = 3;
    r.updatedBy = QStringLiteral("device");
    return r;
}

} // namespace

// Q_OBJECT in a .cpp file needs the .moc include at the end of the file, or the class does not
// link. Qt Test runs the private slots as tests.
class TestFamilyRecords : public QObject {
    Q_OBJECT
private slots:
    void initialRecordsAreFreshAndEmpty()
    {
        // Two records for the same parish are needed to show that the id is made per call and not
        // derived from the parish.
        const Family a = Family::initial(QStringLiteral("p1"));
        const Family b = Family::initial(QStringLiteral("p1"));
        QVERIFY(isUuidV4(a.id));
        QVERIFY(a.id != b.id);
        QCOMPARE(a.parishId, QStringLiteral("p1"));
        QVERIFY(!a.attentionRequired && !a.isSynced && !a.isDeleted);
        QVERIFY(a.createdAt.isUtc() && a.updatedAt.isUtc());
        // The loop takes addresses, so the listed fields must share one type. An optional text
        // field added to Family is not covered until it is listed here.
        for (const auto *field : {&a.addressStreet, &a.addressHouseNumber, &a.addressApartmentNumber, &a.addressPostalCode,
                                  &a.addressCity, &a.attentionNotes, &a.financialNotes, &a.notes, &a.familyName, &a.priestId})
            QVERIFY(!field->has_value());

        const FamilyMember m = FamilyMember::initial(QStringLiteral("f1"));
        const FamilyMember n = FamilyMember::initial(QStringLiteral("f1"));
        QVERIFY(isUuidV4(m.id));
        QVERIFY(m.id != n.id);
        QCOMPARE(m.familyId, QStringLiteral("f1"));
        // A new member starts with this function text and not with an empty one, while both names
        // start empty.
        QCOMPARE(m.function, QStringLiteral("Członek"));
        QVERIFY(m.firstName.isEmpty() && m.lastName.isEmpty());
        QVERIFY(!m.isDeceased && !m.isSynced && !m.isDeleted);
        QVERIFY(!m.dateOfBirth && !m.memberRole && !m.contactInfo && !m.spouseMemberId);
    }

    void copyWithReplacesOnlyWhatIsGiven()
    {
        // The stored notes are "uwagi", so equality after passing nullopt shows that nullopt means
        // "not given". To empty a field, reset it on the record itself, as the JSON test does.
        const Family f = FamilyMapper::toDomain(storedFamily());
        // No copyWith clears a field, and the fields outside the patch never change.
        QCOMPARE(f.copyWith({.notes = std::nullopt}), f);
        const Family changed = f.copyWith({.addressCity = QStringLiteral("Tarnów"), .isDeleted = true});
        QCOMPARE(changed.addressCity, QStringLiteral("Tarnów"));
        QVERIFY(changed.isDeleted);
        QCOMPARE(changed.priestId, f.priestId);
        QCOMPARE(changed.attentionNotes, f.attentionNotes);

        // Two families that differ only in updatedAt are not equal.
        QVERIFY(f.copyWith({.updatedAt = db::DateTime::nowUtc()}) != f);

        // A member read from the table keeps its links through any copy and back to a companion.
        const FamilyMember m = FamilyMemberMapper::toDomain(storedMember());
        // Clearing isDeceased does not touch dateOfDeath: the flag and the date are independent,
        // and a caller that revives a member still holds the old date.
        const FamilyMember renamed = m.copyWith({.firstName = QStringLiteral("Janusz"), .isDeceased = false});
        QCOMPARE(renamed.firstName, QStringLiteral("Janusz"));
        QVERIFY(!renamed.isDeceased);
        QCOMPARE(renamed.dateOfDeath, m.dateOfDeath);
        QCOMPARE(renamed.spouseMemberId, QStringLiteral("m2"));
        QCOMPARE(renamed.confirmationName, QStringLiteral("Paweł"));
        const auto companion = FamilyMemberMapper::toCompanion(renamed);
        // The companion wraps an already optional column, so value() yields an optional and the
        // expected side must be one too.
        QCOMPARE(companion.fatherMemberId.value(), std::optional<QString>(QStringLiteral("m0")));
        QCOMPARE(companion.marriageType.value(), std::optional<QString>(QStringLiteral("sakramentalne")));
    }

    void stateKeepsItsErrorMessage()
    {
        // The second copy gives a status and a list but no message, so "x" from the error state
        // survives into the loaded one. Code that shows errors has to look at the status, not at
        // whether a message is there.
        const FamilyState error = FamilyState().copyWith({.status = FamilyStatus::error, .errorMessage = QStringLiteral("x")});
        const FamilyState loaded = error.copyWith({.status = FamilyStatus::loaded, .families = QList<Family>{}});
        QCOMPARE(loaded.status, FamilyStatus::loaded);
        QCOMPARE(loaded.errorMessage, QStringLiteral("x"));
        QCOMPARE(families::familyStatusText(FamilyStatus::loaded), QStringLiteral("FamilyStatus.loaded"));
        // The inner parentheses keep the commas of the braced initializer from being read as extra
        // macro arguments.
        QCOMPARE(FamilyState(), (FamilyState{FamilyStatus::initial, {}, std::nullopt, false}));
    }

    void rowsMapToRecordsAndBack()
    {
        const db::Family row = storedFamily();
        const Family f = FamilyMapper::toDomain(row);
        // Dates come back as local times of the same instant.
        QVERIFY(!f.createdAt.isUtc());
        // The record is local and the row is UTC, so the two are compared as microseconds since
        // the epoch, which do not depend on the zone.
        QCOMPARE(f.createdAt.microsSinceEpoch(), row.createdAt.microsSinceEpoch());
        const db::FamiliesCompanion c = FamilyMapper::toCompanion(f);
        QVERIFY(c.revision.isAbsent() && c.deletedAt.isAbsent() && c.updatedBy.isAbsent());
        // Every record column carries its stored value.
        QVariantMap expected = row.toColumnValues().toVariantMap();
        // An absent column has no entry at all in toColumnValues, not a null one. The three keys
        // must therefore leave the expected map as well, or the comparison would fail.
        for (const QString &column : {QStringLiteral("revision"), QStringLiteral("deleted_at"), QStringLiteral("updated_by")})
            expected.remove(column);
        QCOMPARE(c.toColumnValues().toVariantMap(), expected);

        const db::FamilyMember memberRow = storedMember();
        const db::FamilyMembersCompanion mc = FamilyMemberMapper::toCompanion(FamilyMemberMapper::toDomain(memberRow));
        // A member companion leaves out parishId too, unlike a family companion. A write built
        // from it cannot supply the parish; "p1" in the stored row is dropped here.
        QVERIFY(mc.parishId.isAbsent() && mc.revision.isAbsent() && mc.deletedAt.isAbsent() && mc.updatedBy.isAbsent());
        QVariantMap expectedMember = memberRow.toColumnValues().toVariantMap();
        for (const QString &column : {QStringLiteral("parish_id"), QStringLiteral("revision"), QStringLiteral("deleted_at"),
                                      QStringLiteral("updated_by")})
            expectedMember.remove(column);
        QCOMPARE(mc.toColumnValues().toVariantMap(), expectedMember);
    }

    void jsonHoldsTheSeventeenKeysInOrder()
    {
        Family f = FamilyMapper::toDomain(storedFamily());
        // An emptied field must still appear in the JSON as a null under its key, so the key list
        // below stays at seventeen entries.
        f.notes.reset();
        // Just one of the two dates is turned to UTC, which lets the same object show both output
        // forms.
        f.createdAt = f.createdAt.toUtc();
        const db::JsonObject json = f.toJson();
        // QStringList equality depends on order, so moving a key in toJson fails here even when
        // its value is right.
        QCOMPARE(json.keys(),
                 (QStringList{"id", "parish_id", "address_street", "address_house_number", "address_apartment_number",
                              "address_postal_code", "address_city", "attention_required", "attention_notes",
                              "financial_notes", "notes", "family_name", "priest_id", "created_at", "updated_at",
                              "is_synced", "is_deleted"}));
        QVERIFY(json.value(QStringLiteral("notes")).isNull());
        QVERIFY(json.value(QStringLiteral("attention_required")).isBool());
        // 1'700'000'000'000 ms is written with three decimals and a Z because the date is UTC.
        QCOMPARE(json.value(QStringLiteral("created_at")).toString(), QStringLiteral("2023-11-14T22:13:20.000Z"));
        // updated_at is still local, so it carries no Z. This holds even on a machine whose zone
        // is UTC, since the mark is on the value.
        QVERIFY(!json.value(QStringLiteral("updated_at")).toString().endsWith(QLatin1Char('Z')));
    }
};

SORVIA_TEST(TestFamilyRecords)
#include "test_family_records.moc"
