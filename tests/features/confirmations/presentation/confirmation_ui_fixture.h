/*
 * Prepares what tests of the confirmation dialogs start from: a sample act, a current parish with
 * a real local register, and an answer to the yes-or-no question. The fixture selects the parish
 * first; acts then go in through the repository and are read back from the notifier's list.
 * Helpers that wait do so with the event loop running, since dialogs and database answers need it.
 */
#pragma once

#include "kit/widgets/custom_confirm_dialog.h"
#include "kit/widgets/modal_dialog_host.h"
#include "features/confirmations/presentation/providers/confirmation_providers.h"
#include "features/parish_setup/support/setup_fixture.h"
#include "support/settle_events.h"
#include "support/shown_dialog.h"
#include "support/ui_kit_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

// The act belongs to "test_parish", the parish the fixture makes current; a test about another
// parish has to change parishId itself.
inline confirmations::Confirmation makeConfirmation(const QString &id, const QString &number, const QString &first,
                                                    const QString &last, const QDate &date)
{
    confirmations::Confirmation c;
    c.id = id;
    c.parishId = QStringLiteral("test_parish");
    c.firstName = first;
    c.lastName = last;
    c.confirmationName = QStringLiteral("Paweł");
    c.confirmationDate = db::DateTime(date.startOfDay());
    c.confirmationPlace = QStringLiteral("Parafia testowa");
    c.certificateNumber = number;
    c.bookNumber = QStringLiteral("IV");
    c.pageNumber = QStringLiteral("12");
    c.entryNumberInBook = QStringLiteral("7");
    c.bishopPerforming = QStringLiteral("bp Jan Nowak");
    c.witnessName = QStringLiteral("Marek Zieliński");
    // A fixed instant instead of the current time, so acts made with the same arguments carry the
    // same stamps.
    c.createdAt = db::DateTime::fromMSecs(1700000000000, true);
    c.updatedAt = c.createdAt;
    return c;
}

// A parish set up with a name and city, current as "test_parish" (the page's parish in test
// mode), and the register's real local store.
struct ConfirmationUiFixture : SetupFixture {
    explicit ConfirmationUiFixture(bool withParish = true, const QString &city = QStringLiteral("Gdańsk"))
    {
        // Leaves before a parish is stored or selected, for tests that need the state without one.
        if (!withParish)
            return;
        ParishConfiguration parish = configuration();
        parish.id = QStringLiteral("test_parish");
        parish.name = QStringLiteral("Parafia testowa");
        parish.addressCity = city;
        // The parish is stored before it is selected, and the events are settled last, so a test
        // starts with the selection already in effect.
        setup().updateParishConfiguration(parish);
        currentParishProvider(c).selectParish(parish);
        settle();
    }
    confirmations::ConfirmationNotifier &list() { return confirmations::confirmationNotifierProvider(c); }
    std::shared_ptr<confirmations::ConfirmationRepository> repository()
    {
        return confirmations::confirmationRepositoryProvider(c);
    }
    void store(const confirmations::Confirmation &record)
    {
        // Returns when the add has finished or after 30 seconds. The outcome is not passed on, so
        // a test that depends on it looks at the list or the rows.
        auto f = repository()->add(record);
        (void)QTest::qWaitFor([&] { return f.isFinished(); }, 30000);
    }
    QStringList shownIds()
    {
        // A snapshot in list order. The list is fed separately from the add, so tests poll it, for
        // example with QTRY_COMPARE.
        QStringList ids;
        for (const auto &r : list().state().items)
            ids << r.id;
        return ids;
    }
};

// Answers the open yes-or-no question; its text is returned.
inline QString answerConfirm(bool yes)
{
    ConfirmDialogCard *card = nullptr;
    // The lambda also keeps the card it finds, so `card` is set once the wait succeeds. Without a
    // dialog the marker text comes back and no null card is used.
    if (!QTest::qWaitFor([&] { return (card = shownDialog<ConfirmDialogCard>()) != nullptr; }, 30000))
        return QStringLiteral("<no question>");
    // The texts are gathered before the click, because the answer may close the dialog and take
    // its labels with it.
    QStringList texts;
    for (QLabel *l : card->findChildren<QLabel *>())
        texts << l->text();
    (yes ? card->confirmButton() : card->cancelButton())->click();
    settleEvents(5);
    return texts.join('|');
}
