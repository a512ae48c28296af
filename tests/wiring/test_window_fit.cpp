#include "core/providers/current_parish_provider.h"
#include "core/providers/parish_hydration_provider.h"
#include "core/widgets/app_dialog.h"
#include "core/widgets/modal_dialog_host.h"
#include "features/baptisms/presentation/widgets/baptism_form_dialog.h"
#include "features/confirmations/presentation/widgets/confirmation_form_dialog.h"
#include "features/families/domain/entities/family.h"
#include "features/families/presentation/providers/family_providers.h"
#include "features/families/presentation/widgets/family_edit_dialog.h"
#include "features/families/presentation/widgets/family_member_edit_dialog.h"
#include "features/families/presentation/widgets/sacrament_link_dialog.h"
#include "features/first_communions/presentation/widgets/first_communion_form_dialog.h"
#include "features/funerals/presentation/widgets/funeral_form_dialog.h"
#include "features/sacraments/marriages/presentation/widgets/marriage_edit_dialog.h"
#include "support/await_future.h"
#include "support/registry.h"
#include "support/shown_dialog.h"
#include "support/window_fit.h"
#include "wired_container.h"

#include <QTest>

namespace {

using Opener = std::function<void(ProviderContainer &, QWidget *)>;

const QString parishId = QStringLiteral("fit_parish");

// The program's wiring with a current parish whose data are here, its window at the size
// the program opens at.
struct FitFixture : WiredContainer {
    QWidget *window = nullptr;
    explicit FitFixture(QSize size)
    {
        ParishConfiguration parish;
        parish.id = parishId;
        parish.name = QStringLiteral("Parafia św. Jana");
        currentParishProvider(c()).selectParish(parish);
        parishHydrationProvider(c()).reset();
        window = shell.show(size.width(), size.height());
    }
    void go(const QString &location)
    {
        shell.router().go(location);
        settleEvents(10);
    }
};

} // namespace

Q_DECLARE_METATYPE(Opener)

class WindowFitTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every register page, the card file and a family's card fit the window or scroll, at the
    // size the program opens at and in the narrow layout.
    void pagesFitTheWindow_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("location");
        for (const QSize size : {QSize(1280, 720), QSize(800, 600)}) {
            const QString tag = QStringLiteral("%1x%2 ").arg(size.width()).arg(size.height());
            for (const char *path : {"/baptisms", "/confirmations", "/first-communions", "/marriages", "/funerals",
                                     "/families", "/families/:card"})
                QTest::newRow(qPrintable(tag + QLatin1String(path))) << size << QString::fromLatin1(path);
        }
    }
    void pagesFitTheWindow()
    {
        QFETCH(QSize, size);
        QFETCH(QString, location);
        FitFixture f(size);
        if (location.endsWith(QLatin1String(":card"))) {
            families::Family family = families::Family::initial(parishId);
            family.id = QStringLiteral("fam-1");
            family.familyName = QStringLiteral("Kowalscy");
            awaitFuture(families::familyRepositoryProvider(f.c())->addFamily(family));
            location = QStringLiteral("/families/fam-1");
        }
        f.go(location);
        QVERIFY(f.shell.router().currentPage());
        QCOMPARE(f.window->size(), size);
        const QString overflow = overflowIn(f.window);
        QVERIFY2(overflow.isEmpty(), qPrintable(overflow));
    }

    // The forms of the books and the card file open inside the window, their fields scrolling.
    void dialogsFitTheWindow_data()
    {
        QTest::addColumn<Opener>("open");
        QTest::newRow("baptism") << Opener([](ProviderContainer &c, QWidget *w) { (void)BaptismFormDialog::open(c, w, std::nullopt); });
        QTest::newRow("confirmation") << Opener([](ProviderContainer &c, QWidget *w) { (void)ConfirmationFormDialog::open(c, w, parishId); });
        QTest::newRow("first communion") << Opener(
            [](ProviderContainer &c, QWidget *w) { (void)FirstCommunionFormDialog::open(c, w, std::nullopt, parishId); });
        QTest::newRow("marriage") << Opener([](ProviderContainer &c, QWidget *w) { (void)MarriageEditDialog::open(c, w, std::nullopt); });
        QTest::newRow("funeral") << Opener([](ProviderContainer &c, QWidget *w) { (void)FuneralFormDialog::open(c, w, std::nullopt); });
        QTest::newRow("family") << Opener([](ProviderContainer &c, QWidget *w) {
            (void)families::FamilyEditDialog::open(c, w, families::Family::initial(parishId), true);
        });
        QTest::newRow("family member") << Opener([](ProviderContainer &c, QWidget *w) {
            families::FamilyMember member;
            member.familyId = QStringLiteral("fam-1");
            (void)families::FamilyMemberEditDialog::open(c, w, member.familyId, member, [](const families::FamilyMember &) {});
        });
        QTest::newRow("sacraments of a member") << Opener([](ProviderContainer &c, QWidget *w) {
            families::FamilyMember member;
            member.id = QStringLiteral("m-1");
            member.familyId = QStringLiteral("fam-1");
            member.firstName = QStringLiteral("Jan");
            member.lastName = QStringLiteral("Kowalski");
            (void)families::SacramentLinkDialog::show(c, w, families::sacrament_link::SacramentType::baptism, member);
        });
    }
    void dialogsFitTheWindow()
    {
        QFETCH(Opener, open);
        FitFixture f(QSize(1280, 720));
        f.go(QStringLiteral("/baptisms"));
        open(f.c(), f.window);
        AppDialog *dialog = nullptr;
        QVERIFY(QTest::qWaitFor([&] { return (dialog = shownDialog<AppDialog>()) != nullptr; }, 10000));
        settleEvents(10);
        ModalDialogHost *host = ModalDialogHost::of(dialog);
        QString overflow = overflowIn(dialog);
        QVERIFY2(overflow.isEmpty(), qPrintable(overflow));
        const QRect box(dialog->mapTo(host, QPoint(0, 0)), dialog->size());
        QVERIFY2(QRect(QPoint(0, 0), f.window->size()).contains(box),
                 qPrintable(QStringLiteral("%1,%2 %3×%4").arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height())));
        host->dismiss();
        QTRY_VERIFY(!shownDialog<AppDialog>());
    }
};

SORVIA_TEST(WindowFitTest)
#include "test_window_fit.moc"
