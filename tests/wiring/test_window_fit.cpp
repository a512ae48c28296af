#include "core/providers/current_parish_provider.h"
#include "core/providers/parish_hydration_provider.h"
#include "core/providers/session_state.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/program_theme.h"
#include "kit/theme/sorvia_fonts.h"
#include "kit/widgets/popup_placement.h"
#include "kit/ui/shell_dialogs.h"
#include "kit/widgets/app_dialog.h"
#include "kit/widgets/modal_dialog_host.h"
#include "kit/widgets/premium_dialog.h"
#include "kit/widgets/validated_form_fields.h"
#include "kit/widgets/widget_kit.h"
#include "data/local/app_database.h"
#include "features/analytics/presentation/widgets/analytics_export_dialog.h"
#include "features/auth/presentation/notifiers/auth_notifier.h"
#include "features/auth/presentation/widgets/forgot_password_dialog.h"
#include "features/dictation/presentation/review_corrections.h"
#include "features/families/presentation/widgets/family_bulk_edit_dialog.h"
#include "features/families/presentation/widgets/family_card_history_dialog.h"
#include "features/families/presentation/widgets/family_card_sheet_view.h"
#include "features/sacraments/common/presentation/register_filter_dialog.h"
#include "features/settings/presentation/dialogs/biometric_account_setup_dialog.h"
#include "features/settings/presentation/dialogs/parish_image_dialogs.h"
#include "features/settings/presentation/dialogs/priests_management_dialog.h"
#include "features/baptisms/presentation/providers/baptism_providers.h"
#include "features/baptisms/presentation/widgets/baptism_form_dialog.h"
#include "features/confirmations/presentation/widgets/confirmation_form_dialog.h"
#include "features/dashboard/presentation/providers/dashboard_providers.h"
#include "features/dashboard/presentation/widgets/database_health_card.h"
#include "features/families/domain/entities/family.h"
#include "features/families/presentation/providers/family_providers.h"
#include "features/families/presentation/widgets/family_edit_dialog.h"
#include "features/families/presentation/widgets/family_member_edit_dialog.h"
#include "features/families/presentation/widgets/sacrament_link_dialog.h"
#include "features/fundraising/data/datasources/fundraising_local_datasource.h"
#include "features/fundraising/presentation/providers/fundraising_providers.h"
#include "features/fundraising/presentation/widgets/fundraising_wizard_dialog.h"
#include "features/first_communions/presentation/widgets/first_communion_form_dialog.h"
#include "features/funerals/presentation/widgets/funeral_form_dialog.h"
#include "features/intentions/presentation/widgets/mass_schedule_form.h"
#include "features/ocr/presentation/widgets/ocr_upload_sheet.h"
#include "features/offerings/presentation/widgets/offering_form_dialog.h"
#include "features/parish_setup/presentation/dialogs/new_parish_dialog.h"
#include "features/parish_setup/presentation/dialogs/parish_setup_wizard_dialog.h"
#include "features/parish_setup/presentation/dialogs/priest_form_dialog.h"
#include "features/sacraments/marriages/presentation/widgets/marriage_edit_dialog.h"
#include "features/sync/data/services/sync_collaborators.h"
#include "features/sync/presentation/providers/sync_status_provider.h"
#include "features/superadmin/presentation/dialogs/confirm_restore_dialog.h"
#include "features/superadmin/presentation/dialogs/parish_details_editor.h"
#include "features/superadmin/presentation/providers/superadmin_providers.h"
#include "support/await_future.h"
#include "support/registry.h"
#include "support/shown_dialog.h"
#include "support/window_fit.h"
#include "wired_container.h"
#include "wiring/app_routes.h"

#include <QAbstractAnimation>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QGraphicsTextItem>
#include <QGraphicsView>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QDirIterator>
#include <QFile>
#include <QFontInfo>
#include <QFileDialog>
#include <QRegularExpression>
#include <QSet>
#include <QTest>
#include <QUrl>

#include <algorithm>
#include <map>

namespace {

using Opener = std::function<void(ProviderContainer &, QWidget *)>;

const QString parishId = QStringLiteral("fit_parish");

// Every page the side menu, the palette and the links reach, one for each route of the
// program (a path's parameter given a record of the fixture).
const char *const locations[] = {
    "/", "/baptisms", "/intentions", "/analytics", "/printouts", "/printouts/pdf-preview", "/first-communions",
    "/confirmations", "/marriages", "/funerals", "/families", "/families/analytics", "/families/pastoral-visits",
    "/families/fam-1", "/help", "/marketing", "/newsletter-editor", "/fundraising", "/fundraising/camp-1", "/offerings",
    "/settings", "/settings/audit-logs", "/settings/dev-tools", "/settings/masses", "/settings/masses/add",
    "/settings/masses/mass-1/edit", "/parish-setup", "/settings/cross-platform-test", "/admin/ocr",
    "/parish/parishioners", "/parishes/explore", "/parishioner/readings", "/parishioner/prayer-wall",
    "/parishioner/sacraments", "/admin/core", "/admin/core/parish/fit_parish", "/admin/parish/fit_parish",
    "/tarnwick-admin", "/tarnwick-admin/parish/fit_parish", "/security/settings", "/security/setup-2fa", "/full-sync",
};

// The pages outside the signed-in shell, each with the session that shows it.
enum class Session { signedOut, loading, secondFactor };
const std::pair<const char *, Session> outsideLocations[] = {
    {"/auth/sign-in", Session::signedOut},
    {"/auth/sign-up", Session::signedOut},
    {"/splash", Session::loading},
    {"/auth/verify-2fa", Session::secondFactor},
};

// Whether a location is one of a route's paths ("/families/:id").
bool matches(const QString &pattern, const QString &location)
{
    const QStringList want = pattern.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    const QStringList have = QUrl(location).path().split(QLatin1Char('/'), Qt::SkipEmptyParts);
    if (want.size() != have.size())
        return false;
    for (qsizetype i = 0; i < want.size(); ++i)
        if (!want[i].startsWith(QLatin1Char(':')) && want[i] != have[i])
            return false;
    return true;
}

void collectPaths(const QList<RouteDef> &routes, const QString &prefix, QStringList &out)
{
    for (const RouteDef &r : routes) {
        const QString path = r.path.startsWith(QLatin1Char('/')) ? r.path
                             : prefix.endsWith(QLatin1Char('/')) ? prefix + r.path
                                                                 : prefix + QLatin1Char('/') + r.path;
        out << path;
        collectPaths(r.children, path, out);
    }
}

// The operator's console with parishes to show: two of one diocese, one onboarding with an
// open incident, with long names and addresses as the office types them.
class SeededConsole : public SuperadminService {
public:
    SeededConsole() : SuperadminService(nullptr, {}) {}
    bool isSuperadmin() const override { return true; }
    static SuperadminParishOverview parish(const QString &id, const QString &name, const QString &street, const QString &city,
                                           qint64 baptisms, bool onboarding)
    {
        SuperadminParishOverview p;
        p.parishId = id;
        p.parishName = name;
        p.diocese = QStringLiteral("Archidiecezja Łódzka");
        p.deanery = QStringLiteral("Dekanat Łódź-Śródmieście");
        p.userEmail = id + QStringLiteral("@parafia.pl");
        p.street = street;
        p.city = city;
        p.postalCode = QStringLiteral("90-001");
        p.priestName = QStringLiteral("ks. Bartłomiej Przybyszewski");
        p.baptismsCount = baptisms;
        p.marriagesCount = baptisms / 3;
        p.totalRecords = baptisms + p.marriagesCount;
        p.backupCount7d = onboarding ? 0 : 7;
        p.latestBackupDate = QDateTime(QDate(2026, 12, 31), QTime(3, 0));
        p.openIncidentsCount = onboarding ? 1 : 0;
        p.healthStatus = onboarding ? QStringLiteral("warning") : QStringLiteral("healthy");
        p.registrationStatus = onboarding ? QStringLiteral("onboarding") : QStringLiteral("active");
        p.onboardingProgress = onboarding ? 0.4 : 1;
        p.canon535Score = onboarding ? 25 : 100;
        return p;
    }
    QFuture<QList<SuperadminParishOverview>> getParishesOverview() override
    {
        return QtFuture::makeReadyFuture(QList<SuperadminParishOverview>{
            parish(parishId, QStringLiteral("Parafia pw. Najświętszego Serca Pana Jezusa"), QStringLiteral("ul. Piotrkowska 12"),
                   QStringLiteral("Łódź"), 1240, false),
            parish(QStringLiteral("p-2"), QStringLiteral("Parafia św. Jadwigi Śląskiej"), QStringLiteral("Żeromskiego 5/3"),
                   QStringLiteral("Łódź"), 310, false),
            parish(QStringLiteral("p-3"), QStringLiteral("Parafia Matki Bożej Częstochowskiej"), QStringLiteral("Kościelna 1"),
                   QStringLiteral("Brzeziny"), 0, true)});
    }
    QFuture<QList<SuperadminDioceseOverview>> getDiocesesOverview() override
    {
        SuperadminDioceseOverview d;
        d.dioceseName = QStringLiteral("Archidiecezja Łódzka");
        d.registeredParishesCount = 3;
        d.activeParishesCount = 2;
        d.onboardingParishesCount = 1;
        d.baptismsCount = 1550;
        d.totalSacramentsCount = 2066;
        return QtFuture::makeReadyFuture(QList<SuperadminDioceseOverview>{d});
    }
    // An account of the first parish, with its names at full length.
    QFuture<QList<UserAccountEntry>> getUsersDirectory() override
    {
        UserAccountEntry a;
        a.id = QStringLiteral("u-1");
        a.name = QStringLiteral("ks. Bartłomiej Przybyszewski");
        a.email = QStringLiteral("proboszcz.przybyszewski@parafia.pl");
        a.role = QStringLiteral("Proboszcz");
        a.parishName = QStringLiteral("Parafia pw. Najświętszego Serca Pana Jezusa");
        a.diocese = QStringLiteral("Archidiecezja Łódzka");
        a.parishId = parishId;
        return QtFuture::makeReadyFuture(QList<UserAccountEntry>{a});
    }
    QFuture<SuperadminFinancialSummary> getFinancialSummary() override { return QtFuture::makeReadyFuture(SuperadminFinancialSummary{}); }
    QFuture<SystemTelemetry> getSystemTelemetry() override
    {
        return QtFuture::makeReadyFuture(SystemTelemetry{12, QStringLiteral("connected"), true});
    }
    QFuture<QList<SystemIncidentEntry>> getParishIncidents(std::optional<QString>) override
    {
        return QtFuture::makeReadyFuture(QList<SystemIncidentEntry>{});
    }
    QFuture<QList<ParishBackupSnapshot>> getParishBackups(QString) override
    {
        return QtFuture::makeReadyFuture(QList<ParishBackupSnapshot>{});
    }
    QFuture<QList<QJsonObject>> getParishAuditLogs(QString) override { return QtFuture::makeReadyFuture(QList<QJsonObject>{}); }
    QFuture<std::optional<QJsonObject>> getParishConfiguration(QString) override
    {
        return QtFuture::makeReadyFuture(std::optional<QJsonObject>{});
    }
};

// The program's wiring and theme with a current parish (and one family) whose data are here,
// its window at the given size.
struct FitFixture : WiredContainer {
    QWidget *window = nullptr;
    // The full synchronisation page goes home once its run ends; its last step waits here so
    // the page is judged as the office sees it, while it runs.
    QPromise<void> heldReload;
    const QFont systemFont = QApplication::font();
    FitFixture(QSize size, bool dark)
    {
        // Texts are measured in the font the office reads them in, not the system's.
        QVERIFY(loadBrandFonts());
        useProgramFont();
        QCOMPARE(QFontInfo(QApplication::font()).family(), QStringLiteral("Inter"));
        // The operator's console with parishes to show.
        shell.c.overrideWithValue<SuperadminService>(superadminServiceProvider, std::make_shared<SeededConsole>());
        heldReload.start();
        syncCollaboratorsProvider(c()).reloadParishConfiguration = [this] { return heldReload.future(); };
        // Authentication starts as the program starts it, before any page asks for it; its
        // first state (signed out under tests) gives way to the member of staff again.
        authNotifierProvider(c());
        shell.session().setAuth(AuthState::signedIn(ShellFixture::staff()));
        ParishConfiguration parish;
        parish.id = parishId;
        parish.name = QStringLiteral("Parafia św. Jana");
        // The staff's own parish: one of another account would not stay current once the
        // parish setup has loaded.
        parish.userId = ShellFixture::staff().id;
        currentParishProvider(c()).selectParish(parish);
        parishHydrationProvider(c()).reset();
        families::Family family = families::Family::initial(parishId);
        family.id = QStringLiteral("fam-1");
        family.familyName = QStringLiteral("Kowalscy");
        awaitFuture(families::familyRepositoryProvider(c())->addFamily(family));
        // The husband, so that the card's member row with its badges and buttons is judged too.
        families::FamilyMember husband;
        husband.id = QStringLiteral("mem-1");
        husband.familyId = family.id;
        husband.firstName = QStringLiteral("Bartłomiej");
        husband.lastName = QStringLiteral("Kowalski");
        husband.function = QStringLiteral("Ojciec / Mąż");
        husband.memberRole = QStringLiteral("parent");
        husband.placeOfBirth = QStringLiteral("Łódź");
        husband.contactInfo = QStringLiteral("nauczyciel");
        husband.createdAt = husband.updatedAt = db::DateTime::nowUtc();
        awaitFuture(families::familyRepositoryProvider(c())->addMember(husband));
        fundraising::FundraisingCampaign campaign;
        campaign.id = QStringLiteral("camp-1");
        campaign.parishId = parishId;
        campaign.title = QStringLiteral("Remont dachu kościoła");
        campaign.goalAmount = 120000;
        campaign.currentAmount = 45250;
        campaign.status = fundraising::CampaignStatus::active;
        campaign.createdAt = campaign.updatedAt = db::DateTime::nowUtc();
        awaitFuture(fundraising::fundraisingLocalDatasourceProvider(c())->createCampaign(
            campaign, AuditUser{QStringLiteral("u1"), QStringLiteral("kancelaria@parafia.pl")}));
        // The operator's pages are walked too.
        shell.session().setSuperadmin(true);
        // The pictures are judged as they stand, not mid-way through an entrance.
        widget_kit::forceAnimations(false);
        // Pages built before the window shows take the program's theme, as in the program.
        setProgramTheme(dark);
        window = shell.show(size.width(), size.height());
        installProgramTheme(window, dark);
        widget_kit::keepPopupsInsideWindows();
        settle();
    }
    ~FitFixture()
    {
        QApplication::setFont(systemFont);
        QFont::removeSubstitutions(QString::fromLatin1(themeFontFamily));
        setProgramTheme(std::nullopt);
        QApplication::setPalette(QPalette());
        widget_kit::forceAnimations(std::nullopt);
    }
    // Until the loads the page started (on the database's one worker) have answered.
    // A register with a row shows its table and the titles of its columns. The act goes to the
    // parish current when the book is judged: the dashboard's warm-up sets up a parish of its
    // own, and on a slower build it may do so at any moment before it ends.
    void addBaptismToCurrentParish()
    {
        const auto &current = currentParishProvider(c()).state();
        baptisms::Baptism act;
        act.id = QStringLiteral("bap-") + (current ? current->id : parishId);
        act.parishId = current ? current->id : parishId;
        act.baptismNumber = QStringLiteral("124/2026");
        act.baptizedFirstName = QStringLiteral("Aleksandra");
        act.baptizedLastName = QStringLiteral("Wiśniewska");
        act.baptismDate = db::DateTime(QDate(2026, 5, 4).startOfDay());
        act.birthPlace = QStringLiteral("Łódź");
        awaitFuture(baptisms::baptismRepositoryProvider(c())->add(act));
    }
    void settle()
    {
        for (int i = 0; i < 2; ++i) {
            settleEvents(10);
            appDatabaseProvider(c()).submit([](db::Connection &) { return 0; }).waitForFinished();
        }
        settleEvents(10);
        // An animation that does not ask whether animations are on still has to end first.
        QVERIFY(QTest::qWaitFor([] { return !finiteAnimationRunning(); }, 5000));
        settleEvents(3);
    }
    static bool finiteAnimationRunning()
    {
        for (QWidget *top : QApplication::topLevelWidgets())
            for (QAbstractAnimation *a : top->findChildren<QAbstractAnimation *>())
                if (a->state() == QAbstractAnimation::Running && a->totalDuration() >= 0)
                    return true;
        return false;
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
// "threw": the page cannot be built; "contrast", "cut", "sideways": a text does not read, is
// cut short, or lies past a sideways scroll). A new fault fails the walk, and so does one of
// these once it is gone: the list only shrinks.
const QStringList knownFaults = {
};

// A known fault's entry: "[<width>x<height>] [light|dark] <where> <kind>", shown at that
// size and in that theme, or at both and in both without them. "~ " before it: a fault that
// shows on some runs only (a layout that depends on timing), not yet found out.
struct KnownEntry {
    QString size;
    QString theme;
    QString rest;
};
KnownEntry parsed(const QString &entry)
{
    KnownEntry e{QString(), QString(), entry.startsWith(QLatin1String("~ ")) ? entry.mid(2) : entry};
    static const QRegularExpression sized(QStringLiteral("^(\\d+x\\d+) "));
    if (const auto m = sized.match(e.rest); m.hasMatch()) {
        e.size = m.captured(1);
        e.rest = e.rest.mid(m.capturedLength());
    }
    for (const char *theme : {"light ", "dark "})
        if (e.rest.startsWith(QLatin1String(theme))) {
            e.theme = QString::fromLatin1(theme).trimmed();
            e.rest = e.rest.mid(e.theme.size() + 1);
        }
    return e;
}
bool appliesHere(const KnownEntry &e, QSize size, bool dark)
{
    return (e.size.isEmpty() || e.size == QStringLiteral("%1x%2").arg(size.width()).arg(size.height()))
           && (e.theme.isEmpty() || e.theme == (dark ? QLatin1String("dark") : QLatin1String("light")));
}

// The known fault a reported one is, or the report itself when it is new.
QString knownAs(const QString &fault, QSize size, bool dark)
{
    const QString where = fault.section(QStringLiteral(": "), 0, 0);
    const QString kind = fault.contains(QLatin1String(": threw ")) ? QStringLiteral("threw")
                         : fault.contains(QLatin1String("the window grew")) ? QStringLiteral("grew")
                         : fault.contains(QLatin1String(": contrast ")) ? QStringLiteral("contrast")
                         : fault.contains(QLatin1String(": cut ")) ? QStringLiteral("cut")
                         : fault.contains(QLatin1String(": sideways ")) ? QStringLiteral("sideways")
                         : fault.contains(QLatin1String(" needs ")) ? QStringLiteral("needs")
                                                                    : QString();
    for (const QString &known : knownFaults) {
        const KnownEntry e = parsed(known);
        if (appliesHere(e, size, dark) && e.rest == where + QLatin1Char(' ') + kind)
            return known;
    }
    return fault;
}

// What the walk found against what is known here: the new faults and the known ones that
// no longer show.
QStringList unexpected(const QStringList &faults, QSize size, bool dark, const QStringList &expectedHere)
{
    QStringList seen;
    QStringList out;
    for (const QString &fault : faults) {
        const QString known = knownAs(fault, size, dark);
        if (known == fault)
            out << fault;
        else
            seen << known;
    }
    for (const QString &known : expectedHere)
        if (!seen.contains(known) && !known.startsWith(QLatin1String("~ ")))
            out << QStringLiteral("mended, drop from the known faults: ") + known;
    return out;
}

// The known faults that show at this size and in this theme, of the things named.
QStringList knownHere(QSize size, bool dark, const QStringList &of)
{
    QStringList out;
    for (const QString &known : knownFaults) {
        const KnownEntry e = parsed(known);
        if (!appliesHere(e, size, dark))
            continue;
        if (of.contains(e.rest.section(QLatin1Char(' '), 0, -2)))
            out << known;
    }
    return out;
}

// The labels a chart draws cut short: the chart library ends a label that does not fit its
// category with "...", out of the widgets' sight.
QStringList cutChartLabelsIn(QWidget *root)
{
    QStringList out;
    for (QGraphicsView *view : root->findChildren<QGraphicsView *>()) {
        if (!view->isVisibleTo(root) || !view->scene())
            continue;
        for (QGraphicsItem *item : view->scene()->items())
            if (auto *text = qgraphicsitem_cast<QGraphicsTextItem *>(item); text && text->isVisible()) {
                const QString shown = text->toPlainText();
                if (shown.endsWith(QLatin1String("...")) || shown.endsWith(QChar(0x2026)))
                    out << shown;
            }
    }
    return out;
}

// Whatever of `root` does not read: texts within a 3:1 contrast of their background, texts
// cut short, content behind a sideways scroll; each as "<where>: <kind> <finding>".
QStringList readabilityFindings(const QString &where, QWidget *root, QWidget *scope)
{
    QWidget *content = scope ? scope : root;
    QStringList faults;
    for (const QString &finding : lowContrastIn(root, scope))
        faults << where + QStringLiteral(": contrast ") + finding;
    for (const QString &finding : cutTextIn(content))
        faults << where + QStringLiteral(": cut ") + finding;
    for (const QString &finding : sidewaysScrollIn(content))
        faults << where + QStringLiteral(": sideways ") + finding;
    for (const QString &label : cutChartLabelsIn(content))
        faults << where + QStringLiteral(": cut chart label \"") + label + QLatin1Char('"');
    return faults;
}

// A picture grabbed while a view rebuilds (a status that changed just then, on a slow run)
// shows a frame nobody gets to read: a finding counts once it is there again after the
// pending events have run.
QStringList readabilityFaults(const QString &where, QWidget *root, QWidget *scope = nullptr)
{
    const QStringList first = readabilityFindings(where, root, scope);
    if (first.isEmpty())
        return first;
    QTest::qWait(300);
    const QStringList again = readabilityFindings(where, root, scope);
    QStringList faults;
    for (const QString &fault : again)
        if (first.contains(fault))
            faults << fault;
    return faults;
}

// Scrolls the page until the widget shows, as the office would before using it.
void scrollIntoView(QWidget *widget)
{
    for (QWidget *p = widget->parentWidget(); p; p = p->parentWidget())
        if (auto *area = qobject_cast<QScrollArea *>(p))
            area->ensureWidgetVisible(widget, 0, 0);
}

void keepShot(QWidget *window, QSize size, bool dark, const QString &name);

// Where a pop-up runs past the window it opens over (a menu or a list cut by the window's
// edge is cut for the office too), or empty.
QString outsideWindow(const QRect &shown, QWidget *window)
{
    const QRect inside(window->mapToGlobal(QPoint(0, 0)), window->size());
    if (inside.contains(shown))
        return {};
    return QStringLiteral("at %1,%2 %3×%4 past the window's edge").arg(shown.x() - inside.x()).arg(shown.y() - inside.y()).arg(shown.width()).arg(shown.height());
}

// Opens the button's menu and judges it: inside the window, its entries readable and whole.
QStringList menuFaults(FitFixture &f, const QString &where, QAbstractButton *button, QSize size, bool dark)
{
    QStringList faults;
    bool judged = false;
    QTimer poll;
    poll.setInterval(30);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu || !menu->isVisible())
            return;
        poll.stop();
        judged = true;
        const QRect shown = menu->frameGeometry();
        if (const QString outside = outsideWindow(shown, f.window); !outside.isEmpty())
            faults << where + QStringLiteral(": ") + outside;
        // Entries hidden behind the menu's scroll arrows are not read.
        if (menu->sizeHint().height() > shown.height() + 1)
            faults << where + QStringLiteral(": needs %1 px, shows %2").arg(menu->sizeHint().height()).arg(shown.height());
        faults << readabilityFaults(where, menu);
        keepShot(menu, size, dark, where);
        menu->close();
    });
    poll.start();
    scrollIntoView(button);
    if (auto *tool = qobject_cast<QToolButton *>(button); tool && tool->menu())
        tool->showMenu(); // runs until the poll closes it
    else
        button->click();
    if (!QTest::qWaitFor([&] { return judged; }, 3000)) {
        poll.stop();
        faults << where + QStringLiteral(": no menu opened");
    }
    f.settle();
    return faults;
}

// Opens the drop-down list and judges it: inside the window, its rows readable, and as many
// shown as it has (up to its most) rather than a row and a half behind a scroll.
QStringList comboFaults(FitFixture &f, const QString &where, QComboBox *combo, QSize size, bool dark)
{
    QStringList faults;
    scrollIntoView(combo);
    f.settle();
    combo->showPopup();
    f.settle();
    QAbstractItemView *view = combo->view();
    QWidget *popup = view->window();
    if (!popup->isVisible()) {
        combo->hidePopup();
        return {where + QStringLiteral(": no list opened")};
    }
    if (const QString outside = outsideWindow(popup->frameGeometry(), f.window); !outside.isEmpty())
        faults << where + QStringLiteral(": ") + outside;
    const int wanted = qMin(combo->count(), combo->maxVisibleItems());
    int rows = 0;
    for (int i = 0; i < combo->count(); ++i) {
        const QRect r = view->visualRect(combo->model()->index(i, combo->modelColumn(), combo->rootModelIndex()));
        if (r.isValid() && r.top() >= 0 && r.bottom() < view->viewport()->height())
            ++rows;
    }
    if (rows < wanted)
        faults << where + QStringLiteral(": needs %1 rows, shows %2 whole").arg(wanted).arg(rows);
    faults << readabilityFaults(where, popup);
    keepShot(popup, size, dark, where);
    combo->hidePopup();
    f.settle();
    return faults;
}

// With SORVIA_FIT_SHOTS naming a folder, each picture judged is kept there to be looked at.
void keepShot(QWidget *window, QSize size, bool dark, const QString &name)
{
    const QString folder = qEnvironmentVariable("SORVIA_FIT_SHOTS");
    if (folder.isEmpty())
        return;
    QString file = QStringLiteral("%1x%2-%3-%4.png").arg(size.width()).arg(size.height()).arg(dark ? "dark" : "light", name);
    file.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9.-]+")), QStringLiteral("_"));
    window->grab().save(folder + QLatin1Char('/') + file);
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
        {"app health",
         [](ProviderContainer &c, QWidget *w) {
             // Judged as the office reads it between runs: on a slow run a sync of the walk's
             // own changes may still be going, and the dialog rebuilds with each of its steps.
             QVERIFY(QTest::qWaitFor([&c] {
                 const SyncStatus &s = syncStatusProvider(c).state();
                 return !s.isPushing && !s.isPulling;
             }, 20000));
             showAppHealthStatusDialog(w, c);
         }},
        {"assistant", [](ProviderContainer &c, QWidget *w) { shellDialogsProvider(c).showAgentSheet(w); }},
        {"support contact", [](ProviderContainer &c, QWidget *w) { shellDialogsProvider(c).showSupportContactDialog(w); }},
        {"intention",
         [](ProviderContainer &c, QWidget *w) {
             (void)shellDialogsProvider(c).showIntentionForm(w, QDateTime(QDate(2026, 5, 4), QTime(9, 0)),
                                                              QStringLiteral("18:00"));
         }},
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
        {"forgotten password",
         [](ProviderContainer &, QWidget *w) { (void)showModal(w, new ForgotPasswordDialog([](const QString &) {})); }},
        {"register filter",
         [](ProviderContainer &, QWidget *w) {
             (void)RegisterFilterDialog::open(w, std::nullopt, QStringLiteral("Zakres dat chrztu:"));
         }},
        {"biometric sign-in", [](ProviderContainer &c, QWidget *w) { (void)showBiometricAccountSetupDialog(c, w); }},
        {"priests", [](ProviderContainer &c, QWidget *w) { (void)showPriestsManagementDialog(c, w); }},
        {"parish logo", [](ProviderContainer &c, QWidget *w) { (void)showParishLogoDialog(c, w); }},
        {"parish signature", [](ProviderContainer &c, QWidget *w) { (void)showParishSignatureDialog(c, w); }},
        {"dictated record",
         [](ProviderContainer &, QWidget *w) {
             ParishRecordDto entry;
             entry.firstName = QStringLiteral("Jan");
             entry.lastName = QStringLiteral("Kowalski");
             (void)InlineEditRecordDialog::open(w, entry);
         }},
        {"dictated formula", [](ProviderContainer &, QWidget *w) { (void)BulkFormulaDialog::open(w, 3, QStringLiteral("baptism")); }},
        {"family header",
         [](ProviderContainer &, QWidget *w) {
             families::Family family = families::Family::initial(parishId);
             family.familyName = QStringLiteral("Kowalscy");
             (void)showPremiumDialog<bool>(w, new families::FamilyHeaderDialog(family, [](const families::FamilyHeaderValues &) {
                 return QtFuture::makeReadyFuture(false);
             }));
         }},
        {"pastoral visit",
         [](ProviderContainer &, QWidget *w) {
             (void)showPremiumDialog<bool>(w, new families::KoledaVisitDialog([](const QString &, const std::optional<db::DateTime> &,
                                                                                   const QString &) {
                 return QtFuture::makeReadyFuture(false);
             }));
         }},
        {"families bulk edit",
         [](ProviderContainer &, QWidget *w) {
             families::Family family = families::Family::initial(parishId);
             family.familyName = QStringLiteral("Kowalscy");
             (void)families::showFamilyBulkEditDialog(w, {family});
         }},
        {"campaign",
         [](ProviderContainer &c, QWidget *w) {
             (void)fundraising::FundraisingWizardDialog::show(w, c, parishId, [](const fundraising::FundraisingCampaign &) {});
         }},
        {"analytics export", [](ProviderContainer &c, QWidget *w) { (void)showAnalyticsExportDialog(w, c); }},
        {"family card history",
         [](ProviderContainer &c, QWidget *w) { (void)families::FamilyCardHistoryDialog::show(c, w, QStringLiteral("fam-1")); }},
    };
}

// Forms filled as the office fills them but for one value that is refused, by dialog.
const std::map<QString, std::function<void(QWidget *)>> wrongValues = {
    {QStringLiteral("intention"),
     [](QWidget *form) {
         form->findChild<QPlainTextEdit *>(QStringLiteral("intentionDescription"))->setPlainText(QStringLiteral("Za śp. Jana Kowalskiego"));
         form->findChild<QLineEdit *>(QStringLiteral("intentionOrderedBy"))->setText(QStringLiteral("Anna Kowalska"));
         form->findChild<QLineEdit *>(QStringLiteral("intentionAmount"))->setText(QStringLiteral("abc"));
     }},
};

// The dialog classes of the program: every class of app/ declared as an AppDialog or a QDialog.
QStringList dialogClassesInSources()
{
    static const QRegularExpression declared(
        QStringLiteral("\\bclass\\s+(\\w+)(?:\\s+final)?\\s*:\\s*public\\s+(?:\\w+::)*(?:AppDialog|QDialog)\\b"));
    QStringList out;
    QDirIterator files(qEnvironmentVariable("SORVIA_SOURCE_DIR") + QStringLiteral("/app"), {QStringLiteral("*.h"), QStringLiteral("*.cpp")},
                       QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromUtf8(file.readAll());
        for (auto m = declared.globalMatch(text); m.hasNext();)
            out << m.next().captured(1);
    }
    out.removeDuplicates();
    out.sort();
    return out;
}

// The classes a shown dialog is made of, its bases too (without their namespaces).
void collectClasses(QWidget *root, QSet<QString> &seen)
{
    QList<QWidget *> widgets = root->findChildren<QWidget *>();
    widgets.prepend(root);
    for (QWidget *w : std::as_const(widgets))
        for (const QMetaObject *m = w->metaObject(); m; m = m->superClass())
            seen << QString::fromLatin1(m->className()).section(QStringLiteral("::"), -1);
}

// The tabs of what shows besides the current ones: every tab bar's and the hub's segments,
// each with its name and a way to show it.
QList<std::pair<QString, std::function<void()>>> otherTabs(QWidget *root)
{
    QList<std::pair<QString, std::function<void()>>> out;
    for (QTabBar *bar : root->findChildren<QTabBar *>()) {
        if (!bar->isVisibleTo(root))
            continue;
        for (int i = 0; i < bar->count(); ++i)
            if (i != bar->currentIndex() && bar->isTabEnabled(i) && bar->isTabVisible(i))
                out.append({bar->tabText(i), [bar = QPointer<QTabBar>(bar), i] {
                                if (bar)
                                    bar->setCurrentIndex(i);
                            }});
    }
    // The statistics' topics rebuild the page when chosen: each is found again by its name.
    for (QWidget *bar : root->findChildren<QWidget *>(QStringLiteral("analyticsTabBar")))
        for (QPushButton *tab : bar->findChildren<QPushButton *>())
            if (tab->isVisibleTo(root) && tab->isCheckable() && !tab->isChecked())
                out.append({tab->text(), [root = QPointer<QWidget>(root), name = tab->objectName()] {
                                if (QPushButton *shown = root ? root->findChild<QPushButton *>(name) : nullptr)
                                    shown->click();
                            }});
    for (QPushButton *segment : root->findChildren<QPushButton *>(QStringLiteral("hubSegment")))
        if (segment->isVisibleTo(root))
            out.append({segment->property("label").toString(), [segment = QPointer<QPushButton>(segment)] {
                            if (segment)
                                segment->click();
                        }});
    return out;
}

// The buttons of a page that open a pop-up menu: those that carry one, and those that build
// theirs when pressed (by name, per page).
const std::pair<const char *, const char *> menuButtons[] = {
    {"/offerings", "exportImportButton"}, {"/intentions", "paidFilterButton"}, {"/intentions", "printMenuButton"},
    {"/families", "sortButton"},
};
QList<QAbstractButton *> menuButtonsOn(QWidget *root, const QString &location)
{
    QList<QAbstractButton *> out;
    for (QAbstractButton *b : root->findChildren<QAbstractButton *>()) {
        if (!b->isVisibleTo(root) || !b->isEnabled())
            continue;
        const auto *tool = qobject_cast<QToolButton *>(b);
        const auto *push = qobject_cast<QPushButton *>(b);
        const bool carries = (tool && tool->menu()) || (push && push->menu());
        const bool named = std::any_of(std::begin(menuButtons), std::end(menuButtons), [&](const auto &m) {
            return location == QLatin1String(m.first) && b->objectName() == QLatin1String(m.second);
        });
        if (carries || named)
            out << b;
    }
    return out;
}

} // namespace

class WindowFitTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The walk below reaches every route of the program: a route added without a place in it
    // would go unchecked.
    void everyRouteIsWalked()
    {
        QStringList paths;
        collectPaths(appRouterConfig().routes, QString(), paths);
        QStringList walked;
        for (const char *location : locations)
            walked << QString::fromLatin1(location);
        for (const auto &[location, session] : outsideLocations)
            walked << QString::fromLatin1(location);
        QStringList missing;
        for (const QString &path : std::as_const(paths))
            if (std::none_of(walked.cbegin(), walked.cend(), [&](const QString &l) { return matches(path, l); }))
                missing << path;
        QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("not walked: ") + missing.join(QStringLiteral(", "))));
    }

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
        QStringList names;
        const auto judge = [&](const QString &location) {
            names << location;
            try {
                if (location == QLatin1String("/baptisms"))
                    f.addBaptismToCurrentParish();
                f.shell.router().go(location);
                f.settle();
                // The dashboard shows its loading view until its warm-up ends (it waits seconds
                // for the parish setup): it is judged loaded, as the office sees it, not on
                // whichever side of that end the walk lands.
                if (location == QLatin1String("/")) {
                    if (!QTest::qWaitFor([&] { return bool(dashboardInitProvider(f.c()).value()); }, 15000)) {
                        faults << location + QStringLiteral(": did not finish loading");
                        return;
                    }
                    f.settle();
                }
                // A register with rows is judged with its table shown, its column titles too.
                if (location == QLatin1String("/baptisms")) {
                    if (!QTest::qWaitFor([&] {
                            const QList<QTableView *> tables = f.window->findChildren<QTableView *>();
                            return std::any_of(tables.cbegin(), tables.cend(), [&](QTableView *t) { return t->isVisibleTo(f.window); });
                        }, 15000)) {
                        faults << location + QStringLiteral(": its rows did not show");
                        return;
                    }
                    f.settle();
                }
            } catch (const std::exception &e) {
                faults << location + QStringLiteral(": threw ") + QString::fromUtf8(e.what());
                return;
            }
            if (const QString shown = QUrl(f.shell.router().currentLocation()).path(); shown != location) {
                faults << location + QStringLiteral(": went to ") + shown;
                return;
            }
            if (f.window->size() != size) {
                faults << QStringLiteral("%1: the window grew to %2×%3").arg(location).arg(f.window->width()).arg(f.window->height());
                // The next page is judged at the size again.
                f.window->resize(size);
                f.settle();
                return;
            }
            const auto judgeShown = [&](const QString &where) {
                if (const QString overflow = overflowIn(f.window); !overflow.isEmpty())
                    faults << where + QStringLiteral(": ") + overflow;
                faults << readabilityFaults(where, f.window);
                keepShot(f.window, size, dark, where);
            };
            judgeShown(location);
            for (const auto &[tab, show] : otherTabs(f.window)) {
                const QString where = location + QStringLiteral(" [") + tab + QLatin1Char(']');
                names << where;
                show();
                f.settle();
                judgeShown(where);
            }
            for (QAbstractButton *button : menuButtonsOn(f.window, location)) {
                const QString where = location + QStringLiteral(" menu of ") +
                                      (button->objectName().isEmpty() ? button->text() : button->objectName());
                names << where;
                faults << menuFaults(f, where, button, size, dark);
            }
            for (QComboBox *combo : f.window->findChildren<QComboBox *>()) {
                if (!combo->isVisibleTo(f.window) || !combo->isEnabled() || combo->count() == 0)
                    continue;
                const QString where = location + QStringLiteral(" list of ") +
                                      (combo->objectName().isEmpty() ? combo->currentText() : combo->objectName());
                names << where;
                faults << comboFaults(f, where, combo, size, dark);
            }
        };
        for (const char *location : locations)
            judge(QString::fromLatin1(location));
        SessionState &session = f.shell.session();
        for (const auto &[location, kind] : outsideLocations) {
            session.set2FAEnabled(kind == Session::secondFactor);
            session.set2FAVerifiedInSession(false);
            session.setAuth(kind == Session::signedOut ? AuthState::signedOut()
                            : kind == Session::loading ? AuthState::loading()
                                                       : AuthState::signedIn(ShellFixture::staff()));
            judge(QString::fromLatin1(location));
        }
        for (const QString &fault : std::as_const(faults))
            qInfo().noquote() << "fault:" << fault;
        const QStringList wrong = unexpected(faults, size, dark, knownHere(size, dark, names));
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
        QStringList names;
        QSet<QString> opened;
        for (const auto &[name, open] : dialogs()) {
            names << name;
            open(f.c(), f.window);
            ModalDialogHost *host = nullptr;
            if (!QTest::qWaitFor([&] { return (host = f.shownHost()) != nullptr; }, 10000)) {
                faults << name + QStringLiteral(": did not open");
                continue;
            }
            f.settle();
            collectClasses(host, opened);
            const auto judgeShown = [&](const QString &where) {
                QWidget *dialog = host->content();
                if (const QString overflow = overflowIn(dialog); !overflow.isEmpty())
                    faults << where + QStringLiteral(": ") + overflow;
                const QRect box(dialog->mapTo(host, QPoint(0, 0)), dialog->size());
                if (!QRect(QPoint(0, 0), f.window->size()).contains(box))
                    faults << where + QStringLiteral(": at %1,%2 %3×%4").arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height());
                faults << readabilityFaults(where, host, dialog);
                // The frame's header row stands above the content with or without a title: a
                // form that writes its own title in the content leaves a blank strip there.
                for (AppDialog *frame : host->findChildren<AppDialog *>())
                    if (frame->isVisibleTo(host) && frame->titleLabel()->text().trimmed().isEmpty())
                        faults << where + QStringLiteral(": a dialog frame with no title, a blank strip over its content");
                keepShot(host, size, dark, where);
            };
            judgeShown(name);
            for (const auto &[tab, show] : otherTabs(host->content())) {
                const QString where = name + QStringLiteral(" [") + tab + QLatin1Char(']');
                names << where;
                show();
                f.settle();
                judgeShown(where);
            }
            // Saved as it opened (blank), and with a wrong value where one is typed: a form
            // that refuses shows its reasons, the first of them in view, and must still fit
            // and read with them.
            const auto refused = [&](const QString &where) {
                QAbstractButton *save = host->mainAction();
                if (!save || !save->isEnabled())
                    return;
                save->click();
                f.settle();
                if (f.shownHost() != host)
                    return;
                names << where;
                judgeShown(where);
                if (const QString hidden = hiddenFaultMessageIn(host->content()); !hidden.isEmpty())
                    faults << where + QStringLiteral(": ") + hidden;
            };
            refused(name + QStringLiteral(" after a refused save"));
            if (const auto wrong = wrongValues.find(name); wrong != wrongValues.end()) {
                wrong->second(host->content());
                f.settle();
                refused(name + QStringLiteral(" after a refused value"));
            }
            // Dialogs opened from this one (a confirmation) close with it.
            while (ModalDialogHost *top = f.shownHost()) {
                top->dismiss();
                if (!QTest::qWaitFor([&] { return f.shownHost() != top; }, 5000)) {
                    faults << name + QStringLiteral(": did not close");
                    break;
                }
            }
        }
        names << QStringLiteral("file dialog");
        auto *files = new QFileDialog(f.window, QStringLiteral("Wybierz plik CSV"));
        files->setOption(QFileDialog::DontUseNativeDialog);
        files->setAttribute(Qt::WA_DeleteOnClose);
        files->show();
        f.settle();
        faults << readabilityFaults(QStringLiteral("file dialog"), files);
        keepShot(files, size, dark, QStringLiteral("file dialog"));
        files->close();
        // A dialog class the list above does not open goes unjudged.
        const QStringList classes = dialogClassesInSources();
        QVERIFY2(classes.size() > 10, "the sources name no dialog classes: is SORVIA_SOURCE_DIR set?");
        for (const QString &name : classes)
            if (!opened.contains(name))
                faults << name + QStringLiteral(": not opened by the walk");
        for (const QString &fault : std::as_const(faults))
            qInfo().noquote() << "fault:" << fault;
        const QStringList wrong = unexpected(faults, size, dark, knownHere(size, dark, names));
        QVERIFY2(wrong.isEmpty(), qPrintable(wrong.join(QLatin1Char('\n'))));
    }
};

SORVIA_TEST(WindowFitTest)
#include "test_window_fit.moc"
