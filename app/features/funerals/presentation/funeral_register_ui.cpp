/*
 * Fits the shared register list page to funerals by filling one configuration with Polish texts,
 * column headings, field accessors and callbacks. The page constructor hands that configuration to
 * the base class, which gets the notifier, search, filter and print actions from it as functions
 * of the container. Forms, previews, bulk edit, CSV and scan import are likewise reached through
 * callbacks that forward to the funeral classes. The headings in the configuration and the cells
 * built for a row are separate lists that have to agree in number and order.
 */
#include "features/funerals/presentation/funeral_register_ui.h"
#include "features/printouts/presentation/print/funeral_print_actions.h"

#include "features/funerals/data/datasources/funeral_csv_data_source.h"
#include "features/funerals/presentation/pages/funerals_list_page.h"
#include "features/funerals/presentation/providers/funeral_providers.h"
#include "features/funerals/presentation/widgets/funeral_bulk_edit_dialog.h"
#include "features/funerals/presentation/widgets/funeral_form_dialog.h"
#include "features/funerals/presentation/widgets/funeral_preview_dialog.h"
#include "features/ocr/domain/services/parish_record_mapper.h"
#include "features/sacraments/common/presentation/register_filter_dialog.h"

using funerals::Funeral;

namespace {

// The trim removes the joining space when one of the names is empty, so a record with only a last
// name shows no leading gap.
QString person(const Funeral &f) { return (f.deceasedFirstName + QLatin1Char(' ') + f.deceasedLastName).trimmed(); }
// Formats the date as held, without converting it to local time first; 10 May 2024 gives
// "10.05.2024".
QString dayText(const db::DateTime &dt) { return dt.toQDateTime().toString(QStringLiteral("dd.MM.yyyy")); }
// Gives the noun alone, without the number: exactly one takes the singular, any other count the
// plural form.
QString countWord(qsizetype n) { return n == 1 ? QStringLiteral("pogrzeb") : QStringLiteral("pogrzebów"); }

// The entries are filled by position, so the order of the values matters: identifier, title, icon
// name and, after an empty member, the description.
QList<SacramentPrintDefinition<Funeral>> funeralPrintDefinitions()
{
    return {
        {"funeral_certificate", "Akt zgonu (Świadectwo pogrzebu)", "description", {},
         "Oficjalny dokument z pieczęcią parafii (A4)", {}},
        {"funeral_consent", "Zgoda na pogrzeb poza parafią zamieszkania", "verified_user", {},
         "Dokument zgody na pogrzeb w innej parafii (A4)", {}},
    };
}

} // namespace

// A const object at namespace scope is private to its source file by default. The extern
// declaration in the page header, included above, is what makes this one visible elsewhere, so
// that include has to stay.
const Provider<RecordPrintActions<Funeral>> funeralPrintActionsProvider{
    "funeralPrintActionsProvider",
    [](ProviderContainer &) { return makeFuneralPrintActions(funeralPrintDefinitions()); }};

// Static because the constructor calls it to build the argument of the base class, before the page
// itself exists. For the same reason the callbacks take the container as a parameter and capture
// nothing from a page.
FuneralsListPage::Config FuneralsListPage::config()
{
    Config cfg;
    RegisterListPageTexts &t = cfg.texts;
    t.title = QStringLiteral("Pogrzeby");
    t.subtitle = QStringLiteral("Ewidencja odprawionych pogrzebów");
    t.icon = QStringLiteral("church");
    t.addLabel = QStringLiteral("Dodaj pogrzeb");
    t.printTooltip = QStringLiteral("Drukuj dokumenty pogrzebów");
    t.printDialogTitle = QStringLiteral("Wydruki pogrzebów");
    t.printDialogText = QStringLiteral("Wybierz dokument do wygenerowania dla wybranej kartoteki pogrzebów.");
    t.loadingTitle = QStringLiteral("Wczytywanie kartoteki pogrzebów...");
    t.noMatchTitle = QStringLiteral("Nie znaleziono pasujących pogrzebów");
    t.emptyTitle = QStringLiteral("Brak pogrzebów w kartotece");
    t.deleteQuestionNarrow = QStringLiteral("Czy na pewno chcesz usunąć ten pogrzeb?");
    // The name goes in parentheses at the end, and the narrow layout gets the shorter wording:
    // "Usunięto pogrzeb (...)." against "Usunięto wpis pogrzebu (...).".
    t.deletedToast = [](const QString &name, bool narrow) {
        return (narrow ? QStringLiteral("Usunięto pogrzeb (") : QStringLiteral("Usunięto wpis pogrzebu (")) + name +
               QStringLiteral(").");
    };
    t.countWord = countWord;
    t.exportLabelOne = QStringLiteral("pogrzebu");
    t.exportLabelMany = QStringLiteral("pogrzebów");
    t.bookTitle = QStringLiteral("Kartoteka Pogrzebów");
    t.notLoaded = QStringLiteral("Brak pogrzebów do wydruku.");
    t.nothingToExport = QStringLiteral("Brak pogrzebów do wyeksportowania.");
    t.nothingToPrint = QStringLiteral("Brak pogrzebów do wydruku.");
    t.logWord = QStringLiteral("funerals");
    t.templateName = QStringLiteral("szablon_importu_pogrzeby");
    t.templateSaved = QStringLiteral("Wyeksportowano szablon pogrzebów do: ");
    t.templateError = QStringLiteral("Błąd eksportu szablonu pogrzebów: ");
    t.scanSaved = [](qsizetype n) {
        return QStringLiteral("Pomyślnie dodano ") + QString::number(n) + QStringLiteral(" aktów zgonu do księgi.");
    };

    // The reference return types here and in the search, filter and print callbacks must be
    // spelled out: a lambda without one deduces a plain value and would try to copy the notifier.
    cfg.notifier = [](ProviderContainer &c) -> RegisterListNotifier<Funeral, db::FuneralRow> & {
        return funerals::funeralNotifierProvider(c);
    };
    cfg.search = [](ProviderContainer &c) -> RegisterSearchQueryNotifier & { return funerals::funeralSearchQueryProvider(c); };
    cfg.filter = [](ProviderContainer &c) -> RegisterFilterNotifier & { return funerals::funeralFilterProvider(c); };

    cfg.idOf = [](const Funeral &f) { return f.id; };
    cfg.actNumberOf = [](const Funeral &f) { return f.funeralActNumber; };
    cfg.notesOf = [](const Funeral &f) { return f.notes; };
    cfg.personOf = [](const Funeral &f) { return f.deceasedFirstName + QLatin1Char(' ') + f.deceasedLastName; };
    // An absent burial place, an empty one and one made of spaces all match this preset.
    cfg.customPresets = {{QStringLiteral("noBurialPlace"),
                          {QStringLiteral("Brak cmentarza"), QStringLiteral("location_off"),
                           [](const Funeral &f) { return f.burialPlace.value_or(QString()).trimmed().isEmpty(); }}}};

    // Six headings for the six cells that cellsOf returns in its wide form, in the same order.
    // Adding or moving a column means changing both places.
    cfg.wideColumns = {QStringLiteral("Numer Aktu"), QStringLiteral("Zmarły"), QStringLiteral("Data pogrzebu"),
                       QStringLiteral("Miejsce pogrzebu"), QStringLiteral("Kapłan"), QStringLiteral("Akcje")};
    // Three headings for the narrow form of cellsOf, where the act number and the person share the
    // first cell.
    cfg.narrowColumns = {QStringLiteral("Akt / Zmarły"), QStringLiteral("Data pogrzebu"), QStringLiteral("Akcje")};
    cfg.cells = &FuneralsListPage::cellsOf;

    // The printed table follows the wide columns without the actions, which have no meaning on
    // paper, so there are five headings.
    cfg.printHeaders = {QStringLiteral("Numer Aktu"), QStringLiteral("Zmarły"), QStringLiteral("Data pogrzebu"),
                        QStringLiteral("Miejsce pogrzebu"), QStringLiteral("Kapłan")};
    // Yields one text per print heading, in heading order. Absent optional fields become empty
    // texts so that later values do not shift into the wrong column.
    cfg.printRow = [](const Funeral &f) {
        return QStringList{f.funeralActNumber, person(f), dayText(f.funeralDate), f.burialPlace.value_or(QString()),
                           f.priestPerforming.value_or(QString())};
    };

    // The dialog's future carries a bool that the page has no use for; the empty continuation
    // drops it and leaves a future that only signals completion. An absent act is passed on as it
    // is.
    cfg.openForm = [](ProviderContainer &c, QWidget *context, const std::optional<Funeral> &act) {
        return FuneralFormDialog::open(c, context, act).then([](bool) {});
    };
    // The edit callback is taken by value and moved on, so the dialog receives its own instance
    // and does not depend on the caller's.
    cfg.openPreview = [](ProviderContainer &, QWidget *context, const Funeral &f, std::function<void()> onEdit) {
        return FuneralPreviewDialog::open(context, f, std::move(onEdit));
    };
    cfg.openBulkEdit = [](QWidget *context, const QList<Funeral> &chosen) {
        return FuneralBulkEditDialog::open(context, chosen);
    };
    cfg.openFilter = [](QWidget *context, const std::optional<RegisterFilterParams> &current) {
        return RegisterFilterDialog::open(context, current, QStringLiteral("Zakres dat pogrzebu:"));
    };

    cfg.csvFrom(&funerals::FuneralCsvDataSource::exportFuneralsToCsv, &funerals::FuneralCsvDataSource::importFuneralsFromCsv, &funerals::FuneralCsvDataSource::generateEmptyTemplate);
    // Changes the parish and nothing else: update time, sync flag and the id stay as they were.
    // The patch member is set even when the given id is empty, so an empty id would replace the
    // old one.
    cfg.withParish = [](const Funeral &f, const QString &parishId) {
        funerals::FuneralPatch patch;
        patch.parishId = parishId;
        return f.copyWith(patch);
    };
    cfg.scanWord = QStringLiteral("zgon");
    cfg.fromScan = [](const ParishRecordDto &entry, const QString &parishId) {
        return ParishRecordMapper::toFuneral(entry, parishId);
    };
    // Looks the actions up in the container on each call instead of capturing them when the
    // configuration is built.
    cfg.printActions = [](ProviderContainer &c) -> RecordPrintActions<Funeral> & { return funeralPrintActionsProvider(c); };
    return cfg;
}

// Builds the cells of one row for either layout. The count and order follow wideColumns or
// narrowColumns in config, with the actions cell last in both.
QList<SacramentTableCell> FuneralsListPage::cellsOf(const Funeral &f, bool narrow)
{
    const QString date = dayText(f.funeralDate);
    // The narrow form folds the act number into the person's cell, as "Akt: 12/2024" for the
    // number 12/2024, and leaves out burial place and priest.
    if (narrow)
        return {SacramentTableCell::plain(person(f), QStringLiteral("Akt: ") + f.funeralActNumber, true),
                SacramentTableCell::plain(date), SacramentTableCell::actions()};
    // Trimmed so that a priest given only as spaces counts as missing and shows a dash instead of
    // a cell that looks blank.
    const QString priest = f.priestPerforming.value_or(QString()).trimmed();
    // Covers both an absent and an empty place. The optional is dereferenced below only in the
    // branch where this is false, which guarantees that it holds a value.
    const bool noBurial = !f.burialPlace || f.burialPlace->isEmpty();
    return {
        SacramentTableCell::plain(f.funeralActNumber).withAccessibleLabel(QStringLiteral("Numer Aktu: ") + f.funeralActNumber),
        SacramentTableCell::plain(person(f))
            .withAccessibleLabel(QStringLiteral("Zmarły: ") + f.deceasedFirstName + QLatin1Char(' ') + f.deceasedLastName),
        SacramentTableCell::plain(date).withAccessibleLabel(QStringLiteral("Data pogrzebu: ") + date),
        (noBurial ? SacramentTableCell::status(QStringLiteral("Brak miejsca"), BadgeType::neutral)
                  : SacramentTableCell::plain(*f.burialPlace))
            .withAccessibleLabel(QStringLiteral("Miejsce pogrzebu: ") + f.burialPlace.value_or(QStringLiteral("-"))),
        SacramentTableCell::plain(priest.isEmpty() ? QStringLiteral("—") : priest)
            .withAccessibleLabel(QStringLiteral("Kapłan: ") + f.priestPerforming.value_or(QStringLiteral("—"))),
        SacramentTableCell::actions()};
}

// Passes a fresh configuration to the base class, so pages do not share one.
FuneralsListPage::FuneralsListPage(ProviderContainer &container, Router *router, QWidget *parent)
    : RegisterListPage<Funeral, db::FuneralRow>(container, router, config(), parent)
{
    setObjectName(QStringLiteral("funeralsListPage"));
}

// The page is made without a parent, so the caller takes ownership and has to put it in a widget
// tree or delete it.
QWidget *makeFuneralsListPage(ProviderContainer &container, Router *router)
{
    return new FuneralsListPage(container, router);
}
