/*
 * Builds register records with fixed values for tests that print whole books. Numbered baptisms
 * can be made in any quantity, while the marriage, the funeral and the confirmation are single
 * samples with just a few fields set. The dates go through day(), so the printed day does not hang
 * on the machine's time zone.
 */
#pragma once

#include "features/printouts/domain/printout_input_records.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

// Register records as the books' tests need them.
namespace samples {

// Kept for looking at: SORVIA_PRINTOUT_DUMP_DIR collects the books the tests make.
inline void keepForLooking(const QByteArray &bytes, const QString &name)
{
    // The bytes come first here and the name second, the other way round from dumpPrintout.
    // Nothing is written while the variable is unset or empty.
    const QString dump = qEnvironmentVariable("SORVIA_PRINTOUT_DUMP_DIR");
    if (dump.isEmpty())
        return;
    QDir().mkpath(dump);
    QFile f(QDir(dump).filePath(name + QStringLiteral(".pdf")));
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
}

// Noon UTC keeps the calendar day when the value is shown in local time: in Poland it becomes
// 13:00 or 14:00 of the same date, where a value near midnight could slip to another day.
inline db::DateTime day(int y, int m, int d) { return db::DateTime(QDateTime(QDate(y, m, d), QTime(12, 0), Qt::UTC)); }

// The index goes into the id, the act number and the surname: 3 gives "b-3", "3/2024" and
// "Kowalski3". All else is equal, so a record can be told apart on the page by its number or
// surname.
inline baptisms::Baptism baptism(int i)
{
    baptisms::Baptism b;
    b.id = QStringLiteral("b-%1").arg(i);
    b.parishId = QStringLiteral("parish-1");
    b.baptismNumber = QStringLiteral("%1/2024").arg(i);
    b.baptizedFirstName = QStringLiteral("Jan");
    b.baptizedLastName = QStringLiteral("Kowalski%1").arg(i);
    b.baptismDate = day(2024, 5, 12);
    b.birthDate = day(2024, 3, 5);
    b.birthPlace = QStringLiteral("Kraków");
    b.priest = {std::nullopt, QStringLiteral("Piotr"), QStringLiteral("Nowak")};
    // Filled by position, so the values must follow the order of the members. The third one is the
    // maiden name: none for the father, "Wiśniewska" for the mother.
    b.father = {QStringLiteral("Adam"), QStringLiteral("Kowalski"), std::nullopt, std::nullopt,
                QStringLiteral("rzymskokatolickie"), QStringLiteral("ul. Długa 1")};
    b.mother = {QStringLiteral("Anna"), QStringLiteral("Kowalska"), QStringLiteral("Wiśniewska"), std::nullopt,
                QStringLiteral("rzymskokatolickie"), QStringLiteral("ul. Długa 1")};
    // Godparents have no place for a maiden name, so their list is one value shorter than that of
    // the parents. The address is left empty.
    b.godfather = {QStringLiteral("Marek"), QStringLiteral("Zieliński"), std::nullopt, QStringLiteral("katolickie"), {}};
    b.godmother = {QStringLiteral("Ewa"), QStringLiteral("Lis"), std::nullopt, QStringLiteral("katolickie"), {}};
    return b;
}

// Counts from 1, so the first act is "1/2024". Zero or a negative number gives an empty list.
inline QList<baptisms::Baptism> baptisms(int n)
{
    QList<baptisms::Baptism> out;
    for (int i = 1; i <= n; ++i)
        out << baptism(i);
    return out;
}

// Sets the spouses, the date and the act number; the other members keep their defaults.
inline marriages::Marriage marriage()
{
    marriages::Marriage m;
    m.id = QStringLiteral("m-1");
    m.husbandFirstName = QStringLiteral("Tomasz");
    m.husbandLastName = QStringLiteral("Nowak");
    m.wifeFirstName = QStringLiteral("Maria");
    m.wifeLastName = QStringLiteral("Wójcik");
    m.marriageDate = day(2023, 9, 2);
    m.certificateNumber = QStringLiteral("7/2023");
    return m;
}

// The dates follow one another: the funeral on 5 February 2024 comes four days after the death.
inline funerals::Funeral funeral()
{
    funerals::Funeral f;
    f.id = QStringLiteral("f-1");
    f.funeralActNumber = QStringLiteral("3/2024");
    f.deceasedFirstName = QStringLiteral("Józef");
    f.deceasedLastName = QStringLiteral("Mazur");
    f.birthDate = day(1940, 1, 9);
    f.birthPlace = QStringLiteral("Tarnów");
    f.deathPlace = QStringLiteral("Kraków");
    f.deathDate = day(2024, 2, 1);
    f.funeralDate = day(2024, 2, 5);
    f.causeOfDeath = QStringLiteral("starość");
    return f;
}

// The id is made from the first name, so two samples need different names to have different ids.
// No certificate number is set.
inline confirmations::Confirmation confirmation(const QString &first)
{
    confirmations::Confirmation c;
    c.id = QStringLiteral("c-") + first;
    c.firstName = first;
    c.lastName = QStringLiteral("Kaczmarek");
    c.confirmationDate = day(2024, 6, 1);
    return c;
}

} // namespace samples
