/*
 * Builds sample baptism acts and a fixture whose register lives in memory, for tests of the
 * baptism screens. The fixture puts the fake repository behind the provider first and selects the
 * parish afterwards, so the list notifier, the widgets and the test all look at the same records.
 * A separate helper presses a button of an open confirmation dialog and hands back what the dialog
 * said.
 */
#pragma once

#include "kit/widgets/custom_confirm_dialog.h"
#include "kit/widgets/modal_dialog_host.h"
#include "features/baptisms/presentation/fake_baptism_repository.h"
#include "features/baptisms/presentation/providers/baptism_providers.h"
#include "features/parish_setup/support/setup_fixture.h"
#include "support/shown_dialog.h"
#include "support/ui_kit_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

// Both parents take the child's last name, and the certificate number comes from the id: id "a"
// gives "USC/a". What is not a parameter is the same for every act, so tests can compare against
// these fixed values.
inline baptisms::Baptism makeBaptism(const QString &id, const QString &number, const QString &first, const QString &last,
                                     const QDate &date, const QString &place = QStringLiteral("Gdańsk"))
{
    baptisms::Baptism b;
    b.id = id;
    b.parishId = QStringLiteral("test_parish");
    b.baptismNumber = number;
    b.baptizedFirstName = first;
    b.baptizedLastName = last;
    b.baptismDate = db::DateTime(date.startOfDay());
    b.birthPlace = place;
    b.birthCertificateNumber = QStringLiteral("USC/") + id;
    b.priest = {QStringLiteral("Ks."), QStringLiteral("Adam"), QStringLiteral("Nowak")};
    b.father = {QStringLiteral("Piotr"), last, std::nullopt, 35, QStringLiteral("Rzymskokatolickie"), QStringLiteral("ul. Długa 1")};
    b.mother = {QStringLiteral("Anna"), last, QStringLiteral("Wiśniewska"), 30, QStringLiteral("Rzymskokatolickie"),
                QStringLiteral("ul. Długa 1")};
    b.parentsConnection = ParentsConnectionType::catholicMarriage;
    b.godfather = {QStringLiteral("Marek"), QStringLiteral("Zieliński"), std::nullopt, QStringLiteral("Rzymskokatolickie"),
                   QStringLiteral("Sopot")};
    b.godmother = {QStringLiteral("Ewa"), QStringLiteral("Lis"), std::nullopt, QStringLiteral("Rzymskokatolickie"),
                   QStringLiteral("Gdynia")};
    // A fixed instant instead of the clock keeps acts built from equal arguments equal in their
    // timestamps.
    b.createdAt = db::DateTime::fromMSecs(1700000000000, true);
    b.updatedAt = b.createdAt;
    return b;
}

// A parish set up with a name and address, and the register's store in memory.
struct BaptismUiFixture : SetupFixture {
    // The provider shares this object, so a test can seed its records, read its calls or make it
    // refuse writes while the widgets use it.
    std::shared_ptr<FakeBaptismRepository> repository = std::make_shared<FakeBaptismRepository>();

    // With `withParish` the current parish is "test_parish", the one the page works on in test
    // mode, so the list follows it; without, nothing is current and the list stays unloaded.
    explicit BaptismUiFixture(bool withParish = true)
    {
        c.overrideWithValue<std::shared_ptr<baptisms::BaptismRepository>>(
            baptisms::baptismRepositoryProvider,
            std::make_shared<std::shared_ptr<baptisms::BaptismRepository>>(repository));
        if (!withParish)
            return;
        ParishConfiguration parish = configuration();
        // makeBaptism gives its acts this same parish id; under another id the fake would leave
        // them out of the list.
        parish.id = QStringLiteral("test_parish");
        parish.name = QStringLiteral("Parafia testowa");
        currentParishProvider(c).selectParish(parish);
        settle();
    }
    baptisms::BaptismNotifier &list() { return baptisms::baptismNotifierProvider(c); }
};

// Answers the open yes-or-no question; its text is returned.
inline QString answerConfirm(bool yes)
{
    // A question that does not appear within 30 seconds gives a marker text, which then shows up
    // in the caller's comparison.
    ConfirmDialogCard *card = nullptr;
    if (!QTest::qWaitFor([&] { return (card = shownDialog<ConfirmDialogCard>()) != nullptr; }, 30000))
        return QStringLiteral("<no question>");
    // The texts are read before the click, because the click may close the card and take its
    // labels with it.
    QStringList texts;
    for (QLabel *l : card->findChildren<QLabel *>())
        texts << l->text();
    (yes ? card->confirmButton() : card->cancelButton())->click();
    settleEvents(5);
    return texts.join('|');
}
