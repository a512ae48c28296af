/*
 * Sets up the generic register list page for marriages. config() gathers the texts, provider
 * lookups, column headings, dialogs, CSV functions and print actions in one Config, which the
 * constructor hands to RegisterListPage; the page class itself adds little more than cellsOf.
 * Headings and cells are matched by position, so the column lists must be changed together with
 * cellsOf and printRow. Filter ids tie this page to the marriage descriptor in the same way.
 */
#include "features/sacraments/marriages/presentation/pages/marriages_list_page.h"
#include "features/printouts/presentation/print/marriage_print_actions.h"

#include "features/ocr/domain/services/parish_record_mapper.h"
#include "features/sacraments/common/presentation/register_filter_dialog.h"
#include "features/sacraments/marriages/data/datasources/marriage_csv_data_source.h"
#include "features/sacraments/marriages/presentation/providers/marriage_providers.h"
#include "features/sacraments/marriages/presentation/widgets/marriage_bulk_edit_dialog.h"
#include "features/sacraments/marriages/presentation/widgets/marriage_edit_dialog.h"
#include "features/sacraments/marriages/presentation/widgets/marriage_preview_dialog.h"

using marriages::Marriage;

namespace {

// Trimming the joined text removes the blank left by a missing part: "" and "Nowak" give "Nowak".
// With both missing the result is "", not the "Brak danych" of MarriageWithSpouses.
QString fullName(const QString &first, const QString &last) { return (first + QLatin1Char(' ') + last).trimmed(); }
QString husband(const Marriage &m) { return fullName(m.husbandFirstName, m.husbandLastName); }
QString wife(const Marriage &m) { return fullName(m.wifeFirstName, m.wifeLastName); }
// Day and month are padded to two digits, so 1 May 2024 reads 01.05.2024.
QString dayText(const db::DateTime &dt) { return dt.toQDateTime().toString(QStringLiteral("dd.MM.yyyy")); }

// The documents offered for printing an act; marriagePrintActionsProvider hands this list to
// makeMarriagePrintActions when it builds the actions.
QList<SacramentPrintDefinition<Marriage>> marriagePrintDefinitions()
{
    return {
        {"marriage_certificate", "Świadectwo ślubu", "description", {}, "Oficjalny dokument z pieczęcią parafii (A4)", {}},
        {"marriage_notification", "Zawiadomienie o zawarciu małżeństwa", "mail", {},
         "Zawiadomienie dla parafii chrztu małżonków (A4)", {}},
    };
}

} // namespace

const Provider<RecordPrintActions<Marriage>> marriagePrintActionsProvider{
    "marriagePrintActionsProvider",
    [](ProviderContainer &) { return makeMarriagePrintActions(marriagePrintDefinitions()); }};

// Runs while the constructor is still preparing its base class, so it must not rely on any state
// of the page. The functions stored here are called later and get what they need as arguments,
// which is why none of them captures anything.
MarriagesListPage::Config MarriagesListPage::config()
{
    Config cfg;
    // A reference, so the assignments below land in cfg itself; a copy would leave cfg.texts
    // empty.
    RegisterListPageTexts &t = cfg.texts;
    t.title = QStringLiteral("Śluby");
    t.subtitle = QStringLiteral("Ewidencja zawartych małżeństw");
    t.icon = QStringLiteral("favorite_border");
    t.addLabel = QStringLiteral("Dodaj ślub");
    t.printTooltip = QStringLiteral("Drukuj dokumenty małżeństw");
    t.printDialogTitle = QStringLiteral("Wydruki małżeństw");
    t.printDialogText = QStringLiteral("Wybierz dokument do wygenerowania dla wybranej kartoteki małżeństw.");
    t.loadingTitle = QStringLiteral("Wczytywanie kartoteki ślubów...");
    t.noMatchTitle = QStringLiteral("Nie znaleziono pasujących małżeństw");
    t.emptyTitle = QStringLiteral("Brak ślubów w kartotece");
    t.deleteQuestionNarrow = QStringLiteral("Czy na pewno chcesz usunąć to małżeństwo?");
    // With the names from deletedNameOf, the narrow toast reads "Usunięto małżeństwo (Jan Nowak i
    // Anna Kowal)." and the wide one "Usunięto wpis ślubu (Jan i Anna).".
    t.deletedToast = [](const QString &names, bool narrow) {
        return (narrow ? QStringLiteral("Usunięto małżeństwo (") : QStringLiteral("Usunięto wpis ślubu (")) + names +
               QStringLiteral(").");
    };
    t.countWord = [](qsizetype n) { return n == 1 ? QStringLiteral("ślub") : QStringLiteral("ślubów"); };
    t.editedCountWord = [](qsizetype n) { return n == 1 ? QStringLiteral("małżeństwo") : QStringLiteral("małżeństw"); };
    t.exportLabelOne = QStringLiteral("małżeństwa");
    t.exportLabelMany = QStringLiteral("małżeństw");
    t.exportAllCounted = true;
    t.bookTitle = QStringLiteral("Księga Małżeństw");
    t.notLoaded = QStringLiteral("Dane małżeństw nie są jeszcze załadowane.");
    t.nothingToExport = QStringLiteral("Brak małżeństw do wyeksportowania.");
    t.nothingToPrint = QStringLiteral("Brak małżeństw do wydruku.");
    t.logWord = QStringLiteral("marriages");
    t.templateName = QStringLiteral("szablon_importu_malzenstwa");
    t.templateSaved = QStringLiteral("Wyeksportowano szablon małżeństw do: ");
    t.templateError = QStringLiteral("Błąd eksportu szablonu małżeństw: ");
    t.scanSaved = [](qsizetype n) {
        return QStringLiteral("Pomyślnie dodano ") + QString::number(n) + QStringLiteral(" aktów małżeństwa do księgi.");
    };

    // The written return type matters: without it the lambda would return by value and try to copy
    // the notifier instead of handing out the container's own. The same goes for the other lambdas
    // here that return a reference.
    cfg.notifier = [](ProviderContainer &c) -> RegisterListNotifier<Marriage, db::Marriage> & {
        return marriages::marriageNotifierProvider(c);
    };
    cfg.search = [](ProviderContainer &c) -> RegisterSearchQueryNotifier & {
        return marriages::marriageSearchQueryProvider(c);
    };
    cfg.filter = [](ProviderContainer &c) -> RegisterFilterNotifier & { return marriages::marriageFilterProvider(c); };

    cfg.idOf = [](const Marriage &m) { return m.id; };
    cfg.actNumberOf = [](const Marriage &m) { return m.certificateNumber; };
    cfg.notesOf = [](const Marriage &m) { return m.notes; };
    cfg.personOf = [](const Marriage &m) { return husband(m) + QStringLiteral(" i ") + wife(m); };
    // Narrow uses full names, wide only the two first names; both are joined with " i ".
    cfg.deletedNameOf = [](const Marriage &m, bool narrow) {
        return narrow ? husband(m) + QStringLiteral(" i ") + wife(m)
                      : m.husbandFirstName + QStringLiteral(" i ") + m.wifeFirstName;
    };

    // Seven headings in the order of the seven cells that cellsOf returns for the wide layout. A
    // column added or moved here needs the same change there.
    cfg.wideColumns = {QStringLiteral("Numer Aktu"), QStringLiteral("Mąż"),    QStringLiteral("Żona"),
                       QStringLiteral("Data Ślubu"), QStringLiteral("Miejsce"), QStringLiteral("Kapłan"),
                       QStringLiteral("Akcje")};
    // Three headings for the three narrow cells; act number and couple share the first one.
    cfg.narrowColumns = {QStringLiteral("Akt / Małżonkowie"), QStringLiteral("Data Ślubu"), QStringLiteral("Akcje")};
    cfg.cells = &MarriagesListPage::cellsOf;

    // The wide columns without the actions, which make no sense on paper. printRow must return its
    // six texts in this order.
    cfg.printHeaders = {QStringLiteral("Numer Aktu"), QStringLiteral("Mąż"),    QStringLiteral("Żona"),
                        QStringLiteral("Data Ślubu"), QStringLiteral("Miejsce"), QStringLiteral("Kapłan")};
    cfg.printRow = [](const Marriage &m) {
        // Missing place or priest prints as an empty field, whereas the table on screen shows a
        // dash.
        return QStringList{m.certificateNumber, husband(m), wife(m), dayText(m.marriageDate),
                           m.marriagePlace.value_or(QString()), m.priestPerforming.value_or(QString())};
    };

    cfg.openForm = [](ProviderContainer &c, QWidget *context, const std::optional<Marriage> &act) {
        // The dialog's yes-or-no result is dropped by the empty continuation, since openForm only
        // reports that the form is done.
        return MarriageEditDialog::open(c, context, act).then([](bool) {});
    };
    cfg.openPreview = [](ProviderContainer &, QWidget *context, const Marriage &m, std::function<void()> onEdit) {
        return MarriagePreviewDialog::open(context, m, std::move(onEdit));
    };
    cfg.openBulkEdit = [](QWidget *context, const QList<Marriage> &chosen) {
        return MarriageBulkEditDialog::open(context, chosen);
    };
    cfg.openFilter = [](QWidget *context, const std::optional<RegisterFilterParams> &current) {
        RegisterFilterDialog::Options options;
        options.dateRangeLabel = QStringLiteral("Zakres dat ślubu:");
        options.officiantLabel = QString();
        // The ids "surname" and "actNumber" are the criteria that the descriptor's criterionText
        // knows. An id added here without a branch there gets nullopt for every act.
        options.texts = {{QStringLiteral("surname"), QStringLiteral("Nazwisko"), {}},
                         {QStringLiteral("actNumber"), QStringLiteral("Numer aktu"), {}}};
        options.trimTexts = true;
        return RegisterFilterDialog::open(context, current, options);
    };

    cfg.csvFrom(&marriages::MarriageCsvDataSource::exportMarriagesToCsv, &marriages::MarriageCsvDataSource::importMarriagesFromCsv, &marriages::MarriageCsvDataSource::generateEmptyTemplate);
    // Only the parish changes: copyWith carries over the id, the timestamps and the sync flag of
    // the given act.
    cfg.withParish = [](const Marriage &m, const QString &parishId) {
        marriages::MarriagePatch p;
        p.parishId = parishId;
        return m.copyWith(p);
    };
    cfg.scanWord = QStringLiteral("slub");
    cfg.fromScan = [](const ParishRecordDto &dto, const QString &parishId) {
        return ParishRecordMapper::toMarriage(dto, parishId);
    };
    cfg.printActions = [](ProviderContainer &c) -> RecordPrintActions<Marriage> & { return marriagePrintActionsProvider(c); };
    return cfg;
}

// Builds one table row. The number and order of cells must follow narrowColumns or wideColumns,
// whichever the flag selects.
QList<SacramentTableCell> MarriagesListPage::cellsOf(const Marriage &m, bool narrow)
{
    const QString date = dayText(m.marriageDate);
    // Folds the couple and the act number into one cell and drops place and priest to save width.
    if (narrow)
        return {SacramentTableCell::plain(husband(m) + QStringLiteral(" i ") + wife(m),
                                          QStringLiteral("Akt: ") + m.certificateNumber, true),
                SacramentTableCell::plain(date), SacramentTableCell::actions()};
    // Only an absent place becomes a dash; a present text is shown as held.
    const QString place = m.marriagePlace ? *m.marriagePlace : QStringLiteral("—");
    // Absent, empty and blank names all end up as "" here, so a single test below decides on the
    // dash.
    const QString priest = m.priestPerforming.value_or(QString()).trimmed();
    // Each text cell gets an accessible label that repeats its column's name, so a screen reader
    // can announce "Mąż: Jan Nowak" without the heading.
    return {
        SacramentTableCell::plain(m.certificateNumber)
            .withAccessibleLabel(QStringLiteral("Numer aktu małżeństwa: ") + m.certificateNumber),
        SacramentTableCell::plain(husband(m)).withAccessibleLabel(QStringLiteral("Mąż: ") + husband(m)),
        SacramentTableCell::plain(wife(m)).withAccessibleLabel(QStringLiteral("Żona: ") + wife(m)),
        SacramentTableCell::plain(date).withAccessibleLabel(QStringLiteral("Data ślubu: ") + date),
        SacramentTableCell::plain(place).withAccessibleLabel(QStringLiteral("Miejsce: ") + place),
        SacramentTableCell::plain(priest.isEmpty() ? QStringLiteral("—") : priest)
            .withAccessibleLabel(QStringLiteral("Kapłan: ") + m.priestPerforming.value_or(QStringLiteral("—"))),
        SacramentTableCell::actions()};
}

// config() is evaluated before the base constructor runs, so the base receives the complete setup
// at once.
MarriagesListPage::MarriagesListPage(ProviderContainer &container, Router *router, QWidget *parent)
    : RegisterListPage<Marriage, db::Marriage>(container, router, config(), parent)
{
    // The object name lets style sheets and findChild pick out this page, so renaming it can break
    // such lookups.
    setObjectName(QStringLiteral("marriagesListPage"));
}

// No parent is passed on here, so the caller has to place the page in a widget that owns it or
// delete it.
QWidget *makeMarriagesListPage(ProviderContainer &container, Router *router)
{
    return new MarriagesListPage(container, router);
}
