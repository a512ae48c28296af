/*
 * Configures the shared register list page for confirmations and hands it to the router. config()
 * fills one structure with texts, providers, column headers, cell builders, dialogs, CSV functions
 * and print actions, and the base class page works from that structure. The page class itself adds
 * little beyond cellsOf, which turns a record into table cells. Headers and row builders are
 * matched by position, so they have to be changed together.
 */
#include "features/confirmations/presentation/pages/confirmations_list_page.h"
#include "features/printouts/presentation/print/confirmation_print_actions.h"

#include "features/confirmations/presentation/confirmation_register_ui.h"
#include "features/confirmations/data/datasources/confirmation_csv_data_source.h"
#include "features/confirmations/presentation/providers/confirmation_providers.h"
#include "features/confirmations/presentation/widgets/confirmation_dialogs.h"
#include "features/confirmations/presentation/widgets/confirmation_edit_dialog.h"
#include "features/confirmations/presentation/widgets/confirmation_form_dialog.h"
#include "features/ocr/domain/services/parish_record_mapper.h"
#include "features/sacraments/common/presentation/register_filter_dialog.h"


using confirmations::Confirmation;

namespace {

// Day first with leading zeros: 5 March 2024 becomes "05.03.2024". The time of day is dropped.
QString dayText(const db::DateTime &dt) { return dt.toQDateTime().toString(QStringLiteral("dd.MM.yyyy")); }

// The id "confirmations_list_pdf" is repeated in config() as listPrintId; the two have to stay
// equal for the page to recognise the list printout among the others.
QList<SacramentPrintDefinition<Confirmation>> confirmationPrintDefinitions()
{
    return {
        // The register list itself, made by the list page.
        {"confirmations_list_pdf", "Lista bierzmowań (PDF)", "table_rows", {}, "Zestawienie całej kartoteki (A4)", {}},
        {"confirmation_certificate", "Świadectwo bierzmowania", "description", {},
         "Oficjalny dokument z pieczęcią parafii (A4)", {}},
        {"confirmation_witness_certificate", "Zaświadczenie dla świadka bierzmowania", "people_alt", {},
         "Zaświadczenie dla świadka bierzmowania (2x A5)", {}},
    };
}

// Only 1 takes the singular; 0 and larger counts share the other form.
QString countWord(qsizetype n) { return n == 1 ? QStringLiteral("bierzmowanie") : QStringLiteral("bierzmowań"); }

} // namespace

// The factory runs when the provider is asked for, not while this constant is initialised at
// program start. It takes nothing from the container.
const Provider<RecordPrintActions<Confirmation>> confirmationPrintActionsProvider{
    "confirmationPrintActionsProvider", [](ProviderContainer &) {
        return makeConfirmationPrintActions(confirmationPrintDefinitions());
    }};

// Keeps the mapping itself in ParishRecordMapper; this wrapper gives config() one function to
// store as fromScan.
Confirmation ConfirmationsListPage::fromScannedEntry(const ParishRecordDto &dto, const QString &parishId)
{
    return ParishRecordMapper::toConfirmation(dto, parishId);
}

// Called in the constructor's initialiser list, before the base class exists, so it must not touch
// any state of the page. The functions stored here run later, after config() has returned, and
// therefore capture nothing by reference.
ConfirmationsListPage::Config ConfirmationsListPage::config()
{
    Config cfg;
    RegisterListPageTexts &t = cfg.texts;
    t.title = QStringLiteral("Bierzmowania");
    t.subtitle = QStringLiteral("Ewidencja udzielonych bierzmowań");
    t.icon = QStringLiteral("local_fire_department");
    t.addLabel = QStringLiteral("Dodaj Bierzmowanie");
    t.printTooltip = QStringLiteral("Drukuj dokumenty bierzmowań");
    t.printDialogTitle = QStringLiteral("Wydruki bierzmowań");
    t.printDialogText = QStringLiteral("Wybierz dokument do wygenerowania dla wybranej kartoteki bierzmowań.");
    t.loadingTitle = QStringLiteral("Wczytywanie kartoteki bierzmowań...");
    t.noMatchTitle = QStringLiteral("Nie znaleziono pasujących bierzmowań");
    t.emptyTitle = QStringLiteral("Brak bierzmowań w kartotece");
    t.deleteQuestionNarrow = QStringLiteral("Czy na pewno chcesz usunąć ten wpis bierzmowania?");
    // The second argument is ignored: the sentence is the same for either value of the flag.
    t.deletedToast = [](const QString &name, bool) {
        return QStringLiteral("Usunięto bierzmowanie (") + name + QStringLiteral(").");
    };
    t.countWord = countWord;
    t.exportLabelOne = QStringLiteral("bierzmowań");
    t.exportLabelMany = QStringLiteral("bierzmowań");
    t.bookTitle = QStringLiteral("Księga Bierzmowań");
    t.notLoaded = QStringLiteral("Brak bierzmowań do wyeksportowania.");
    t.nothingToExport = QStringLiteral("Brak bierzmowań do wyeksportowania.");
    t.nothingToPrint = QStringLiteral("Brak bierzmowań do wydruku.");
    t.logWord = QStringLiteral("confirmations");
    t.templateName = QStringLiteral("szablon_importu_bierzmowania");
    t.templateSaved = QStringLiteral("Pomyślnie wyeksportowano szablonu bierzmowanych do: ");
    t.templateError = QStringLiteral("Błąd eksportu szablonu bierzmowanych: ");
    t.scanSaved = [](qsizetype n) {
        return QStringLiteral("Pomyślnie dodano ") + QString::number(n) + QStringLiteral(" aktów bierzmowania do księgi.");
    };

    // The return type is spelled out as a reference in these provider lambdas. Without it the type
    // would be deduced as a plain value and the lambda would try to return a copy instead of the
    // shared notifier.
    cfg.notifier = [](ProviderContainer &c) -> RegisterListNotifier<Confirmation, db::Confirmation> & {
        return confirmations::confirmationNotifierProvider(c);
    };
    cfg.search = [](ProviderContainer &c) -> RegisterSearchQueryNotifier & {
        return confirmations::confirmationSearchQueryProvider(c);
    };
    cfg.filter = [](ProviderContainer &c) -> RegisterFilterNotifier & { return confirmations::confirmationFilterProvider(c); };

    cfg.idOf = [](const Confirmation &c) { return c.id; };
    // The act number shown and searched as such is certificateNumber, which may be empty but is
    // never unset.
    cfg.actNumberOf = [](const Confirmation &c) { return c.certificateNumber; };
    cfg.notesOf = [](const Confirmation &c) { return c.notes; };
    cfg.personOf = [](const Confirmation &c) { return c.firstName + QLatin1Char(' ') + c.lastName; };
    // Unset and blank text both count as not filled, because imported and received records can
    // carry a present but empty value. The presets below copy this lambda, since the local one is
    // gone once config() returns.
    auto filled = [](const std::optional<QString> &v) { return v && !SacramentPresetFiltersFactory::isBlank(*v); };
    cfg.customPresets = {
        {QStringLiteral("hasName"),
         {QStringLiteral("Z imieniem patrona"), QStringLiteral("badge"),
          [filled](const Confirmation &c) { return filled(c.confirmationName); }}},
        {QStringLiteral("hasWitness"),
         {QStringLiteral("Ze świadkiem"), QStringLiteral("person"),
          [filled](const Confirmation &c) { return filled(c.witnessName); }}}};

    // Seven wide headers and three narrow ones, in the order in which cellsOf returns its cells
    // for each layout. A column added here needs a cell at the same place there.
    cfg.wideColumns = {QStringLiteral("Numer Aktu"), QStringLiteral("Bierzmowany"), QStringLiteral("Wybrane imię"),
                       QStringLiteral("Biskup udzielający"), QStringLiteral("Data"), QStringLiteral("Miejsce"),
                       QStringLiteral("Akcje")};
    cfg.narrowColumns = {QStringLiteral("Akt / Bierzmowany"), QStringLiteral("Data"), QStringLiteral("Akcje")};
    cfg.cells = &ConfirmationsListPage::cellsOf;

    // The wide headers without "Akcje", which has nothing to print. printRow below returns its six
    // values in this order.
    cfg.printHeaders = {QStringLiteral("Numer Aktu"), QStringLiteral("Bierzmowany"), QStringLiteral("Wybrane imię"),
                        QStringLiteral("Biskup udzielający"), QStringLiteral("Data"), QStringLiteral("Miejsce")};
    // An unset value stays an empty text here, whereas listRow further down shows "-" for it.
    cfg.printRow = [](const Confirmation &c) {
        return QStringList{c.certificateNumber,
                           confirmations::fullName(c),
                           c.confirmationName.value_or(QString()),
                           c.bishopPerforming.value_or(QString()),
                           dayText(c.confirmationDate),
                           c.confirmationPlace.value_or(QString())};
    };
    cfg.listPrintId = QStringLiteral("confirmations_list_pdf");
    cfg.refuseEmptyList = true;
    cfg.listTitle = QStringLiteral("Lista bierzmowań");
    cfg.listSubtitle = [](qsizetype) { return QStringLiteral("Kartoteka bierzmowań"); };
    // The dash replaces an unset value only; a text that is present but empty is passed on as it
    // is. The six values keep the order used by printRow.
    cfg.listRow = [](const Confirmation &c) {
        return QStringList{c.certificateNumber,
                           confirmations::fullName(c),
                           c.confirmationName.value_or(QStringLiteral("-")),
                           c.bishopPerforming.value_or(QStringLiteral("-")),
                           dayText(c.confirmationDate),
                           c.confirmationPlace.value_or(QStringLiteral("-"))};
    };
    cfg.recordPrintChooserTitle = QStringLiteral("Wybierz wydruk bierzmowania");

    // A given act opens the edit dialog and no act opens the form for a new one. Both dialogs
    // answer with a bool, and the empty continuation drops it so that the two branches share the
    // type QFuture<void>.
    cfg.openForm = [](ProviderContainer &c, QWidget *context, const std::optional<Confirmation> &act) -> QFuture<void> {
        if (act)
            return ConfirmationEditDialog::open(c, context, *act).then([](bool) {});
        return ConfirmationFormDialog::open(c, context).then([](bool) {});
    };
    // The edit callback is moved into the dialog, since this lambda has no further use for it.
    cfg.openPreview = [](ProviderContainer &, QWidget *context, const Confirmation &c, std::function<void()> onEdit) {
        return ConfirmationPreviewDialog::open(context, c, std::move(onEdit));
    };
    cfg.openBulkEdit = [](QWidget *context, const QList<Confirmation> &chosen) {
        return ConfirmationBulkEditDialog::open(context, chosen);
    };
    // Only the two labels differ from the shared filter dialog's default options; the current
    // filter is handed through unchanged.
    cfg.openFilter = [](QWidget *context, const std::optional<RegisterFilterParams> &current) {
        RegisterFilterDialog::Options options;
        options.dateRangeLabel = QStringLiteral("Zakres dat bierzmowania:");
        options.officiantLabel = QStringLiteral("Biskup udzielający bierzmowania");
        return RegisterFilterDialog::open(context, current, options);
    };

    // The three functions are static, so the page needs no data source object.
    cfg.csvFrom(&confirmations::ConfirmationCsvDataSource::exportConfirmations, &confirmations::ConfirmationCsvDataSource::importConfirmationsFromCsv, &confirmations::ConfirmationCsvDataSource::generateEmptyTemplate);
    // The patch sets the parish alone. copyWith keeps every other field, so updatedAt and the sync
    // flag stay as they were in the given record.
    cfg.withParish = [](const Confirmation &c, const QString &parishId) {
        confirmations::ConfirmationPatch p;
        p.parishId = parishId;
        return c.copyWith(p);
    };
    cfg.scanWord = QStringLiteral("bierzmowanie");
    cfg.fromScan = &ConfirmationsListPage::fromScannedEntry;
    // Returns the actions held by the provider by reference, as the notifier lambdas above do.
    cfg.printActions = [](ProviderContainer &c) -> RecordPrintActions<Confirmation> & {
        return confirmationPrintActionsProvider(c);
    };
    return cfg;
}

// Builds the cells of one row for the layout in use: three when narrow, seven when wide, with the
// actions cell last in both.
QList<SacramentTableCell> ConfirmationsListPage::cellsOf(const Confirmation &c, bool narrow)
{
    const QString name = confirmations::fullName(c);
    const QString date = dayText(c.confirmationDate);
    // The narrow layout folds several columns into one cell. Act 12 with the chosen name Maria
    // gets the second line "Akt: 12 (Maria)", and without a chosen name the line is just "Akt:
    // 12".
    if (narrow) {
        QString line = QStringLiteral("Akt: ") + c.certificateNumber;
        if (c.confirmationName)
            line += QStringLiteral(" (") + *c.confirmationName + QLatin1Char(')');
        return {SacramentTableCell::plain(name, line, true), SacramentTableCell::plain(date), SacramentTableCell::actions()};
    }
    const QString chosen = c.confirmationName.value_or(QStringLiteral("-"));
    // Trimmed first, so a bishop made of spaces alone falls into the empty case and shows the
    // neutral badge "Brak biskupa" instead of a cell that looks blank.
    const QString bishop = c.bishopPerforming.value_or(QString()).trimmed();
    const QString place = c.confirmationPlace.value_or(QString());
    // Each label repeats the column's name before the value, because a cell read out on its own
    // does not tell which column it belongs to. For the bishop and the place the label uses "—"
    // when the value is unset, while the visible cell shows a badge.
    return {
        SacramentTableCell::plain(c.certificateNumber)
            .withAccessibleLabel(QStringLiteral("Numer aktu bierzmowania: ") + c.certificateNumber),
        SacramentTableCell::plain(name).withAccessibleLabel(QStringLiteral("Bierzmowany: ") + name),
        SacramentTableCell::plain(chosen).withAccessibleLabel(QStringLiteral("Wybrane imię: ") + chosen),
        (bishop.isEmpty() ? SacramentTableCell::status(QStringLiteral("Brak biskupa"), BadgeType::neutral)
                          : SacramentTableCell::plain(bishop))
            .withAccessibleLabel(QStringLiteral("Biskup udzielający: ") +
                                 c.bishopPerforming.value_or(QStringLiteral("—"))),
        SacramentTableCell::plain(date).withAccessibleLabel(QStringLiteral("Data: ") + date),
        (place.isEmpty() ? SacramentTableCell::status(QStringLiteral("Brak miejsca"), BadgeType::neutral)
                         : SacramentTableCell::plain(place))
            .withAccessibleLabel(QStringLiteral("Miejsce: ") + c.confirmationPlace.value_or(QStringLiteral("—"))),
        SacramentTableCell::actions()};
}

// The configuration is complete before the base class constructor runs and is passed to it whole.
ConfirmationsListPage::ConfirmationsListPage(ProviderContainer &container, Router *router, QWidget *parent)
    : RegisterListPage<Confirmation, db::Confirmation>(container, router, config(), parent)
{
    setObjectName(QStringLiteral("confirmationsListPage"));
}

// Lets the router create the page knowing just QWidget. The page comes from a plain new with no
// parent given here, so the caller has to place it under an owner.
QWidget *makeConfirmationsListPage(ProviderContainer &container, Router *router)
{
    return new ConfirmationsListPage(container, router);
}
