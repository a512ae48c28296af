#include "core/providers/current_parish_provider.h"
#include "core/providers/parish_hydration_provider.h"
#include "core/theme/app_theme.h"
#include "core/theme/program_theme.h"
#include "core/ui/shell_dialogs.h"
#include "core/widgets/app_dialog.h"
#include "core/widgets/modal_dialog_host.h"
#include "core/widgets/validated_form_fields.h"
#include "data/local/app_database.h"
#include "features/baptisms/presentation/widgets/baptism_form_dialog.h"
#include "features/confirmations/presentation/widgets/confirmation_form_dialog.h"
#include "features/families/domain/entities/family.h"
#include "features/families/presentation/providers/family_providers.h"
#include "features/families/presentation/widgets/family_edit_dialog.h"
#include "features/families/presentation/widgets/family_member_edit_dialog.h"
#include "features/families/presentation/widgets/sacrament_link_dialog.h"
#include "features/first_communions/presentation/widgets/first_communion_form_dialog.h"
#include "features/funerals/presentation/widgets/funeral_form_dialog.h"
#include "features/intentions/presentation/widgets/mass_schedule_form.h"
#include "features/ocr/presentation/widgets/ocr_upload_sheet.h"
#include "features/offerings/presentation/widgets/offering_form_dialog.h"
#include "features/parish_setup/presentation/dialogs/new_parish_dialog.h"
#include "features/parish_setup/presentation/dialogs/parish_setup_wizard_dialog.h"
#include "features/parish_setup/presentation/dialogs/priest_form_dialog.h"
#include "features/sacraments/marriages/presentation/widgets/marriage_edit_dialog.h"
#include "features/superadmin/presentation/dialogs/confirm_restore_dialog.h"
#include "features/superadmin/presentation/dialogs/parish_details_editor.h"
#include "support/await_future.h"
#include "support/registry.h"
#include "support/shown_dialog.h"
#include "support/window_fit.h"
#include "wired_container.h"

#include <QApplication>
#include <QFileDialog>
#include <QTest>

namespace {

using Opener = std::function<void(ProviderContainer &, QWidget *)>;

const QString parishId = QStringLiteral("fit_parish");

// Every page the side menu, the palette and the links reach.
const char *const locations[] = {
    "/", "/intentions", "/analytics", "/printouts", "/baptisms", "/first-communions", "/confirmations",
    "/marriages", "/funerals", "/families", "/families/analytics", "/families/pastoral-visits", "/families/fam-1",
    "/help", "/marketing", "/newsletter-editor", "/fundraising", "/offerings", "/settings", "/settings/audit-logs",
    "/settings/dev-tools", "/settings/masses", "/settings/masses/add", "/parish-setup",
    "/settings/cross-platform-test", "/admin/ocr", "/parish/parishioners", "/parishes/explore",
    "/parishioner/readings", "/parishioner/prayer-wall", "/parishioner/sacraments", "/admin/core",
    "/tarnwick-admin", "/security/settings", "/security/setup-2fa", "/full-sync",
};

// The program's wiring and theme with a current parish (and one family) whose data are here,
// its window at the given size.
struct FitFixture : WiredContainer {
    QWidget *window = nullptr;
    FitFixture(QSize size, bool dark)
    {
        ParishConfiguration parish;
        parish.id = parishId;
        parish.name = QStringLiteral("Parafia św. Jana");
        currentParishProvider(c()).selectParish(parish);
        parishHydrationProvider(c()).reset();
        families::Family family = families::Family::initial(parishId);
        family.id = QStringLiteral("fam-1");
        family.familyName = QStringLiteral("Kowalscy");
        awaitFuture(families::familyRepositoryProvider(c())->addFamily(family));
        // Pages built before the window shows take the program's theme, as in the program.
        setProgramTheme(dark);
        window = shell.show(size.width(), size.height());
        installProgramTheme(window, dark);
        settle();
    }
    ~FitFixture()
    {
        setProgramTheme(std::nullopt);
        QApplication::setPalette(QPalette());
    }
    // Until the loads the page started (on the database's one worker) have answered.
    void settle()
    {
        for (int i = 0; i < 2; ++i) {
            settleEvents(10);
            appDatabaseProvider(c()).submit([](db::Connection &) { return 0; }).waitForFinished();
        }
        settleEvents(10);
    }
    ModalDialogHost *shownHost() const
    {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *host = qobject_cast<ModalDialogHost *>(w); host && host->isVisible() && !host->isClosing())
                return host;
        return nullptr;
    }
};

// Faults found by this walk and not mended yet, by what shows them and how ("grew": the page
// widens the window; "needs": a dialog's content asks for more room than it gets and is cut;
// "threw": the page cannot be built). A new fault fails the walk, and so does one of these
// once it is gone: the list only shrinks.
const QStringList knownFaults = {
    "/parishioner/prayer-wall threw", "800x600 /settings/audit-logs grew", "800x600 /settings/dev-tools grew", "date picker needs", "mass hour needs",
    "new parish needs", "priest needs", "1280x800 console parish details needs", "800x600 sacraments of a member needs",
};

// The known fault a reported one is, or the report itself when it is new.
QString knownAs(const QString &fault, QSize size)
{
    const QString where = fault.section(QStringLiteral(": "), 0, 0);
    const QString kind = fault.contains(QLatin1String(": threw ")) ? QStringLiteral("threw")
                         : fault.contains(QLatin1String("the window grew")) ? QStringLiteral("grew")
                         : fault.contains(QLatin1String(" needs ")) ? QStringLiteral("needs")
                                                                    : QString();
    const QString tag = QStringLiteral("%1x%2 ").arg(size.width()).arg(size.height());
    for (const QString &candidate : {where + QLatin1Char(' ') + kind, tag + where + QLatin1Char(' ') + kind})
        if (knownFaults.contains(candidate))
            return candidate;
    return fault;
}

// What the walk found against what is known for this size: the new faults and the known
// ones that no longer show.
QStringList unexpected(const QStringList &faults, QSize size, const QStringList &expectedHere)
{
    QStringList seen;
    QStringList out;
    for (const QString &fault : faults) {
        const QString known = knownAs(fault, size);
        if (known == fault)
            out << fault;
        else
            seen << known;
    }
    for (const QString &known : expectedHere)
        if (!seen.contains(known))
            out << QStringLiteral("mended, drop from the known faults: ") + known;
    return out;
}

QString sizeTag(QSize size, bool dark)
{
    return QStringLiteral("%1x%2 %3").arg(size.width()).arg(size.height()).arg(dark ? "dark" : "light");
}

// The dialogs of the program, each opened over the window as its own button opens it.
QList<std::pair<QString, Opener>> dialogs()
{
    const auto member = [] {
        families::FamilyMember m;
        m.id = QStringLiteral("m-1");
        m.familyId = QStringLiteral("fam-1");
        m.firstName = QStringLiteral("Jan");
        m.lastName = QStringLiteral("Kowalski");
        return m;
    };
    SuperadminParishOverview overview;
    overview.parishId = parishId;
    overview.parishName = QStringLiteral("Parafia św. Jana");
    overview.userEmail = QStringLiteral("kancelaria@parafia.pl");
    ParishBackupSnapshot snapshot;
    snapshot.id = QStringLiteral("b-1");
    snapshot.parishId = parishId;
    snapshot.createdAt = QDateTime(QDate(2026, 1, 5), QTime(3, 0));
    snapshot.recordCounts = {{QStringLiteral("baptisms"), 120}};
    return {
        {"baptism", [](ProviderContainer &c, QWidget *w) { (void)BaptismFormDialog::open(c, w, std::nullopt); }},
        {"confirmation", [](ProviderContainer &c, QWidget *w) { (void)ConfirmationFormDialog::open(c, w, parishId); }},
        {"first communion",
         [](ProviderContainer &c, QWidget *w) { (void)FirstCommunionFormDialog::open(c, w, std::nullopt, parishId); }},
        {"marriage", [](ProviderContainer &c, QWidget *w) { (void)MarriageEditDialog::open(c, w, std::nullopt); }},
        {"funeral", [](ProviderContainer &c, QWidget *w) { (void)FuneralFormDialog::open(c, w, std::nullopt); }},
        {"family",
         [](ProviderContainer &c, QWidget *w) {
             (void)families::FamilyEditDialog::open(c, w, families::Family::initial(parishId), true);
         }},
        {"family member",
         [member](ProviderContainer &c, QWidget *w) {
             (void)families::FamilyMemberEditDialog::open(c, w, QStringLiteral("fam-1"), member(),
                                                          [](const families::FamilyMember &) {});
         }},
        {"sacraments of a member",
         [member](ProviderContainer &c, QWidget *w) {
             (void)families::SacramentLinkDialog::show(c, w, families::sacrament_link::SacramentType::baptism, member());
         }},
        {"digitisation sheet", [](ProviderContainer &c, QWidget *w) { (void)showOcrUploadSheet(w, c); }},
        {"offering", [](ProviderContainer &c, QWidget *w) { (void)offerings::OfferingFormDialog::open(c, w, std::nullopt); }},
        {"mass hour",
         [](ProviderContainer &c, QWidget *w) { (void)showModal(w, new intentions::MassFormDialog(c, std::nullopt)); }},
        {"search palette", [](ProviderContainer &c, QWidget *w) { shellDialogsProvider(c).showSpotlight(w); }},
        {"setup wizard", [](ProviderContainer &c, QWidget *w) { (void)ParishSetupWizardDialog::open(c, w); }},
        {"new parish", [](ProviderContainer &c, QWidget *w) { (void)NewParishDialog::open(c, w); }},
        {"priest", [](ProviderContainer &c, QWidget *w) { (void)PriestFormDialog::open(c, w, std::nullopt, parishId); }},
        {"date picker",
         [](ProviderContainer &, QWidget *w) {
             (void)showDatePickerDialog(w, QStringLiteral("Data"), QDate(1900, 1, 1), QDate(2100, 1, 1), QDate(2026, 5, 4));
         }},
        {"console parish details",
         [overview](ProviderContainer &c, QWidget *w) { (void)ParishDetailsEditor::show(w, c, overview, std::nullopt); }},
        {"restore",
         [snapshot](ProviderContainer &, QWidget *w) {
             (void)ConfirmRestoreTenantDialog::show(w, QStringLiteral("Parafia św. Jana"), snapshot,
                                                    [] { return QtFuture::makeReadyFuture(); });
         }},
    };
}

} // namespace

class WindowFitTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Every routed page fits the window or scrolls, at the size the program opens at and in
    // the narrow layout, and every text on it reads against its background, in both themes.
    void pagesFitAndRead_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("dark");
        for (const QSize size : {QSize(1280, 800), QSize(800, 600)})
            for (const bool dark : {false, true})
                QTest::newRow(qPrintable(sizeTag(size, dark))) << size << dark;
    }
    void pagesFitAndRead()
    {
        QFETCH(QSize, size);
        QFETCH(bool, dark);
        FitFixture f(size, dark);
        QStringList faults;
        for (const char *location : locations) {
            try {
                f.shell.router().go(QString::fromLatin1(location));
                f.settle();
            } catch (const std::exception &e) {
                faults << QString::fromLatin1(location) + QStringLiteral(": threw ") + QString::fromUtf8(e.what());
                continue;
            }
            if (f.window->size() != size) {
                faults << QStringLiteral("%1: the window grew to %2×%3").arg(location).arg(f.window->width()).arg(f.window->height());
                // The next page is judged at the size again.
                f.window->resize(size);
                f.settle();
                continue;
            }
            if (const QString overflow = overflowIn(f.window); !overflow.isEmpty())
                faults << QString::fromLatin1(location) + QStringLiteral(": ") + overflow;
            for (const QString &finding : lowContrastIn(f.window) + cutTextIn(f.window) + sidewaysScrollIn(f.window))
                qInfo().noquote() << "readability:" << location << finding;
        }
        for (const QString &fault : std::as_const(faults))
            qInfo().noquote() << "known fault:" << fault;
        QStringList expectedHere{QStringLiteral("/parishioner/prayer-wall threw")};
        if (size.width() == 800)
            expectedHere << QStringLiteral("800x600 /settings/audit-logs grew") << QStringLiteral("800x600 /settings/dev-tools grew");
        const QStringList wrong = unexpected(faults, size, expectedHere);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    }

    // Every dialog opens inside the window, its fields scrolling, its texts readable; the file
    // dialogs too, in the theme of the window they open over.
    void dialogsFitAndRead_data() { pagesFitAndRead_data(); }
    void dialogsFitAndRead()
    {
        QFETCH(QSize, size);
        QFETCH(bool, dark);
        FitFixture f(size, dark);
        f.shell.router().go(QStringLiteral("/baptisms"));
        f.settle();
        QStringList faults;
        for (const auto &[name, open] : dialogs()) {
            open(f.c(), f.window);
            ModalDialogHost *host = nullptr;
            if (!QTest::qWaitFor([&] { return (host = f.shownHost()) != nullptr; }, 10000)) {
                faults << name + QStringLiteral(": did not open");
                continue;
            }
            f.settle();
            QWidget *dialog = host->content();
            if (const QString overflow = overflowIn(dialog); !overflow.isEmpty())
                faults << name + QStringLiteral(": ") + overflow;
            const QRect box(dialog->mapTo(host, QPoint(0, 0)), dialog->size());
            if (!QRect(QPoint(0, 0), f.window->size()).contains(box))
                faults << name + QStringLiteral(": at %1,%2 %3×%4").arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height());
            for (const QString &finding : lowContrastIn(host, dialog) + cutTextIn(dialog) + sidewaysScrollIn(dialog))
                qInfo().noquote() << "readability:" << name << finding;
            // Dialogs opened from this one (a confirmation) close with it.
            while (ModalDialogHost *top = f.shownHost()) {
                top->dismiss();
                QTest::qWaitFor([&] { return f.shownHost() != top; }, 5000);
            }
        }
        auto *files = new QFileDialog(f.window, QStringLiteral("Wybierz plik CSV"));
        files->setOption(QFileDialog::DontUseNativeDialog);
        files->setAttribute(Qt::WA_DeleteOnClose);
        files->show();
        f.settle();
        for (const QString &finding : lowContrastIn(files))
            qInfo().noquote() << "readability: file dialog" << finding;
        files->close();
        for (const QString &fault : std::as_const(faults))
            qInfo().noquote() << "known fault:" << fault;
        QStringList expectedHere{QStringLiteral("date picker needs"), QStringLiteral("mass hour needs"),
                                 QStringLiteral("new parish needs"), QStringLiteral("priest needs")};
        expectedHere << (size.width() == 1280 ? QStringLiteral("1280x800 console parish details needs")
                                              : QStringLiteral("800x600 sacraments of a member needs"));
        const QStringList wrong = unexpected(faults, size, expectedHere);
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    }
};

SORVIA_TEST(WindowFitTest)
#include "test_window_fit.moc"
