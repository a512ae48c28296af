#pragma once

#include "core/providers/parish_hydration_provider.h"
#include "kit/widgets/custom_confirm_dialog.h"
#include "kit/widgets/modal_dialog_host.h"
#include "features/first_communions/data/datasources/first_communion_local_datasource.h"
#include "features/first_communions/presentation/providers/first_communion_providers.h"
#include "features/parish_setup/support/setup_fixture.h"
#include "support/await_future.h"
#include "support/ui_kit_fixture.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>

// An entry of the parish the screens work on in test mode.
inline first_communions::FirstCommunion makeEntry(const QString &id, const QString &number, const QString &first,
                                                  const QString &last, const QDate &date)
{
    first_communions::FirstCommunion c;
    c.id = id;
    c.parishId = QStringLiteral("test_parish");
    c.firstName = first;
    c.lastName = last;
    c.communionDate = db::DateTime(date.startOfDay());
    c.certificateNumber = number;
    c.createdAt = db::DateTime::fromMSecs(1700000000000, true);
    c.updatedAt = c.createdAt;
    return c;
}

// A parish set up and current as "test_parish", the register in the container's database.
struct FirstCommunionUiFixture : SetupFixture {
    FirstCommunionUiFixture()
    {
        ParishConfiguration parish = configuration();
        parish.id = QStringLiteral("test_parish");
        parish.name = QStringLiteral("Parafia testowa");
        currentParishProvider(c).selectParish(parish);
        // The parish's data are here at once: no "still arriving" view.
        parishHydrationProvider(c).reset();
        settle();
    }
    void seed(const QList<first_communions::FirstCommunion> &entries)
    {
        awaitFuture(first_communions::firstCommunionLocalDatasourceProvider(c)->importBatch(entries));
    }
    first_communions::FirstCommunionNotifier &list() { return first_communions::firstCommunionNotifierProvider(c); }
    // Lets the database worker and the live list catch up.
    void catchUp()
    {
        for (int i = 0; i < 6; ++i) {
            QTest::qWait(15);
            settleEvents(3);
        }
    }
};

// The content of the dialog on show, or none.
template <typename W>
W *shownFirstCommunionDialog()
{
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *host = qobject_cast<ModalDialogHost *>(w); host && host->isVisible() && !host->isClosing())
            if (auto *found = qobject_cast<W *>(host->content()))
                return found;
    return nullptr;
}

// Answers the open yes-or-no question; its texts are returned, joined by "|".
inline QString answerQuestion(bool yes)
{
    ConfirmDialogCard *card = nullptr;
    if (!QTest::qWaitFor([&] { return (card = shownFirstCommunionDialog<ConfirmDialogCard>()) != nullptr; }, 30000))
        return QStringLiteral("<no question>");
    QStringList texts;
    for (QLabel *l : card->findChildren<QLabel *>())
        texts << l->text();
    (yes ? card->confirmButton() : card->cancelButton())->click();
    settleEvents(5);
    return texts.join('|');
}
