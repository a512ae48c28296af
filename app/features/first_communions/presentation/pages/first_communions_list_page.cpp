/*
 * Describes the first communion register to the generic list page: Polish texts, columns and
 * cells, quick filters, dialogs, printing, CSV and scan import. config() gathers all of this in
 * one value that the constructor passes to the base class, and the page adds no event handling of
 * its own. The callbacks receive the provider container when they are called and look up the
 * notifiers and print actions through it. Columns and cells are matched by position, so config()
 * and cellsOf() have to be changed together.
 */
#include "features/first_communions/presentation/pages/first_communions_list_page.h"

#include "kit/widgets/parish_logo_widget.h"
#include "features/first_communions/data/datasources/first_communion_csv_data_source.h"
#include "features/first_communions/presentation/printouts/first_communion_printouts.h"
#include "features/first_communions/presentation/providers/first_communion_providers.h"
#include "features/first_communions/presentation/widgets/first_communion_form_dialog.h"
#include "features/first_communions/presentation/widgets/first_communion_preview_dialog.h"
#include "features/ocr/domain/services/parish_record_mapper.h"
#include "features/sacraments/common/presentation/register_filter_dialog.h"


using first_communions::FirstCommunion;
using first_communions::FirstCommunionPrintActions;

namespace {

// Pads day and month with zeros: 9 May 2024 is shown as 09.05.2024.
QString day(const db::DateTime &dt) { return dt.toQDateTime().toString(QStringLiteral("dd.MM.yyyy")); }

// The present, non-empty of the values.
QStringList present(const QList<std::optional<QString>> &values)
{
    QStringList out;
    for (const auto &v : values)
        if (v && !v->isEmpty())
            out << *v;
    return out;
}

// Blank text counts as none; other text comes back as given, with its outer blanks.
QString orDash(const QString &text) { return text.trimmed().isEmpty() ? QStringLiteral("—") : text; }

// The page's own messages for the print flows: shown with the page's feedback.
PrintContext contextFor(ProviderContainer &c, QWidget *page)
{
    // Printing finishes later, perhaps after the page is closed. The guarded pointer is then null,
    // the cast gives null as well and the message is dropped instead of reaching a deleted widget.
    QPointer<QWidget> self(page);
    return {page, &c, [self](const QString &message, std::optional<QColor> colour) {
                if (auto *p = qobject_cast<RegisterListPageBase *>(self.data()))
                    p->feedback(message, colour);
            }};
}

} // namespace

FirstCommunion FirstCommunionsListPage::fromScannedEntry(const ParishRecordDto &dto, const QString &parishId)
{
    return ParishRecordMapper::toFirstCommunion(dto, parishId);
}

// Static because the constructor needs the result before the base class, and with it the page,
// exists. For the same reason the callbacks set here capture nothing of the page and get
// container, widget and record as arguments.
FirstCommunionsListPage::Config FirstCommunionsListPage::config()
{
    Config cfg;
    RegisterListPageTexts &t = cfg.texts;
    t.title = QStringLiteral("Pierwsze Komunie");
    t.subtitle = QStringLiteral("Ewidencja i księga I Komunii Świętej");
    t.searchHint = QStringLiteral("Szukaj po nazwisku, szkole, numerze...");
    t.filterTooltip = QStringLiteral("Filtruj wpisy I Komunii");
    t.icon = QStringLiteral("church");
    t.addLabel = QStringLiteral("Dodaj I Komunię");
    t.printTooltip = QStringLiteral("Drukuj dokumenty I Komunii");
    t.printDialogTitle = QStringLiteral("Wydruki I Komunii Świętej");
    t.printDialogText = QStringLiteral("Wybierz dokument do wygenerowania dla wybranej kartoteki I Komunii.");
    t.loadingTitle = QStringLiteral("Wczytywanie kartoteki I Komunii...");
    t.noMatchTitle = QStringLiteral("Brak wpisów w Księdze I Komunii");
    t.emptyTitle = QStringLiteral("Brak wpisów w Księdze I Komunii");
    t.deleteQuestionNarrow = QStringLiteral("Czy na pewno chcesz usunąć ten wpis I Komunii?");
    t.deletedToast = [](const QString &name, bool) { return QStringLiteral("Usunięto wpis: ") + name; };
    t.countWord = [](qsizetype n) { return n == 1 ? QStringLiteral("wpis") : QStringLiteral("wpisów"); };
    t.exportLabelOne = QStringLiteral("I Komunii");
    t.exportLabelMany = QStringLiteral("I Komunii");
    t.bookTitle = QStringLiteral("Księga I Komunii Świętej");
    t.notLoaded = QStringLiteral("Brak wpisów I Komunii do wyeksportowania.");
    t.nothingToExport = QStringLiteral("Brak wpisów I Komunii do wyeksportowania.");
    t.nothingToPrint = QStringLiteral("Brak wpisów I Komunii do wydruku.");
    t.logWord = QStringLiteral("first communions");
    t.templateName = QStringLiteral("szablon_importu_pierwsza_komunia");
    t.templateSaved = QStringLiteral("Pomyślnie wyeksportowano szablonu I Komunii do: ");
    t.templateError = QStringLiteral("Błąd eksportu szablonu I Komunii: ");
    t.scanSaved = [](qsizetype n) {
        return QStringLiteral("Pomyślnie dodano ") + QString::number(n) + QStringLiteral(" wpisów I Komunii ze skanu OCR.");
    };
    t.deleteTitle = QStringLiteral("Usuwanie wpisu I Komunii");
    t.deleteQuestion = [](const QString &name, const QString &number) {
        return QStringLiteral("Czy na pewno chcesz usunąć wpis: ") + name + QStringLiteral(" (Akt: ") + number +
               QStringLiteral(")?");
    };
    t.bulkDeleteQuestion = [](qsizetype n) {
        return n == 1 ? QStringLiteral("Czy na pewno chcesz usunąć ten wpis I Komunii?")
                      : QStringLiteral("Czy na pewno chcesz usunąć ") + QString::number(n) + QStringLiteral(" wpisów I Komunii?");
    };
    t.bulkDeletedToast = [](qsizetype n) {
        return QStringLiteral("Usunięto ") + QString::number(n) + QLatin1Char(' ') +
               (n == 1 ? QStringLiteral("wpis") : QStringLiteral("wpisów")) + QStringLiteral(" I Komunii.");
    };

    // The reference return type is written out here and in the similar lookups below: a deduced
    // one would drop the reference and return a copy.
    cfg.notifier = [](ProviderContainer &c) -> RegisterListNotifier<FirstCommunion, db::FirstCommunionEntry> & {
        return first_communions::firstCommunionNotifierProvider(c);
    };
    cfg.search = [](ProviderContainer &c) -> RegisterSearchQueryNotifier & {
        return first_communions::firstCommunionSearchQueryProvider(c);
    };
    cfg.filter = [](ProviderContainer &c) -> RegisterFilterNotifier & {
        return first_communions::firstCommunionFilterProvider(c);
    };

    cfg.idOf = [](const FirstCommunion &c) { return c.id; };
    cfg.actNumberOf = [](const FirstCommunion &c) { return c.certificateNumber; };
    cfg.notesOf = [](const FirstCommunion &c) { return c.notes; };
    cfg.personOf = [](const FirstCommunion &c) { return c.fullName(); };
    // thisYear comes in two forms that must agree: a test for a single record, and a maker that
    // prepares a test for a whole pass. hasSchool has nothing to prepare and brings only the
    // first.
    cfg.customPresets = {
        {QStringLiteral("thisYear"),
         {QStringLiteral("Bieżący rok"), QStringLiteral("event_available"),
          [](const FirstCommunion &c) { return c.communionDate.toQDateTime().toLocalTime().date().year() == QDate::currentDate().year(); },
          [] {
              // The local year's bounds once per pass: a local-time conversion per act costs
              // a time-zone lookup each.
              const int year = QDate::currentDate().year();
              // QDateTime without a zone means local time, so with the year 2025 the range runs
              // from local midnight on 1 January 2025 up to, but without, local midnight on 1
              // January 2026.
              const qint64 from = QDateTime(QDate(year, 1, 1), QTime(0, 0)).toMSecsSinceEpoch();
              const qint64 to = QDateTime(QDate(year + 1, 1, 1), QTime(0, 0)).toMSecsSinceEpoch();
              return std::function<bool(const FirstCommunion &)>([from, to](const FirstCommunion &c) {
                  const qint64 at = c.communionDate.msecsSinceEpoch();
                  return at >= from && at < to;
              });
          }}},
        {QStringLiteral("hasSchool"),
         {QStringLiteral("Ze szkołą"), QStringLiteral("school"),
          [](const FirstCommunion &c) { return c.schoolName && !SacramentPresetFiltersFactory::isBlank(*c.schoolName); }}}};

    // Seven headings for the seven cells of the wide branch of cellsOf(), in the same order; the
    // last one heads the action buttons.
    cfg.wideColumns = {QStringLiteral("Numer Aktu"),     QStringLiteral("Przyjmujący"), QStringLiteral("Data I Komunii"),
                       QStringLiteral("Szkoła i klasa"), QStringLiteral("Rodzice"),     QStringLiteral("Miejsce"),
                       QStringLiteral("Akcje")};
    cfg.narrowColumns = {QStringLiteral("Akt / Przyjmujący"), QStringLiteral("Data"), QStringLiteral("Akcje")};
    cfg.cells = &FirstCommunionsListPage::cellsOf;

    cfg.printHeaders = FirstCommunionPrintActions::listHeaders();
    cfg.printRows = &FirstCommunionPrintActions::listRows;
    cfg.listSubtitle = [](qsizetype n) { return QStringLiteral("Łączna liczba wpisów: ") + QString::number(n); };
    cfg.listPrintId = FirstCommunionPrintActions::listId;
    cfg.refuseEmptyList = true;
    cfg.recordPrintId = FirstCommunionPrintActions::certificateId;
    cfg.viewsOnlyWhenEmpty = true;
    cfg.lowerSearch = true;
    cfg.scanCounted = true;
    cfg.emptyView = [](const RegisterEmptyViewArgs &a) {
        EmptyStateView::Options o;
        // Entries exist but the filter hides them all, so the hint is to change the filter and no
        // add button is offered.
        if (!a.listEmpty) {
            o.icon = QStringLiteral("filter_alt");
            o.title = QStringLiteral("Brak wyników dla wybranego filtra");
            o.message = QStringLiteral("Zmień aktywny filtr widoku, aby zobaczyć pozostałe wpisy.");
            return o;
        }
        o.iconWidget = new IhsIcon(44);
        o.title = QStringLiteral("Brak wpisów w Księdze I Komunii");
        // Only a register that is empty without a search offers the add action; a search for Nowak
        // gets its text quoted back instead.
        if (a.search.isEmpty()) {
            o.message = QStringLiteral("Dodaj pierwszy wpis I Komunii Świętej lub zaimportuj dane z pliku CSV.");
            o.actionLabel = QStringLiteral("Dodaj wpis");
        } else {
            o.message = QStringLiteral("Brak wyników odpowiadających zapytaniu \"") + a.search + QStringLiteral("\".");
        }
        return o;
    };

    cfg.openForm = [](ProviderContainer &c, QWidget *context, const std::optional<FirstCommunion> &record) {
        QString parish;
        // An edited entry keeps its own parish, whatever the page shows; a new one takes the
        // page's. If the widget is no register page, the parish of a new entry stays empty.
        if (record) {
            parish = record->parishId;
        } else if (auto *page = qobject_cast<RegisterListPageBase *>(context)) {
            parish = page->parishId();
        }
        // Only a new entry is stopped for want of a parish: it would have none to belong to. The
        // finished future lets callers chain on as after a closed dialog.
        if (!record && parish.isEmpty()) {
            if (auto *page = qobject_cast<RegisterListPageBase *>(context))
                page->feedback(QStringLiteral("Wybierz lub skonfiguruj parafię przed dodaniem wpisu."), RegisterListPageBase::orange);
            return QtFuture::makeReadyFuture();
        }
        // The form's bool is dropped to get a void future, the type of the early return above; a
        // lambda with a deduced return type needs both to match.
        return FirstCommunionFormDialog::open(c, context, record, parish).then([](bool) {});
    };
    cfg.openPreview = [](ProviderContainer &c, QWidget *context, const FirstCommunion &record, std::function<void()> onEdit) {
        ProviderContainer *container = &c;
        // The print callback may run after this function has returned, so it holds the page by
        // guarded pointer and a copy of the record. The container is held by plain pointer and
        // must outlive the dialog.
        QPointer<QWidget> page(context);
        return FirstCommunionPreviewDialog::open(context, record, std::move(onEdit), [container, page, record] {
            if (page)
                first_communions::firstCommunionPrintActionsProvider(*container)
                    .generate(FirstCommunionPrintActions::certificateId, contextFor(*container, page), record);
        });
    };
    cfg.openFilter = [](QWidget *context, const std::optional<RegisterFilterParams> &current) {
        RegisterFilterDialog::Options o;
        o.title = QStringLiteral("Filtruj wpisy I Komunii");
        o.dateRangeLabel = QStringLiteral("Zakres dat I Komunii:");
        o.officiantLabel = QStringLiteral("Szafarz / Celebrans");
        o.officiantHint = QStringLiteral("np. ks. Jan Kowalski");
        o.texts = {{first_communions::schoolCriterion, QStringLiteral("Szkoła"), QStringLiteral("np. Szkoła Podstawowa nr 1")},
                   {first_communions::classCriterion, QStringLiteral("Klasa"), QStringLiteral("np. 3A")}};
        o.trimTexts = true;
        return RegisterFilterDialog::open(context, current, o);
    };

    cfg.csvFrom(&first_communions::FirstCommunionCsvDataSource::exportFirstCommunions, &first_communions::FirstCommunionCsvDataSource::importFirstCommunionsFromCsv, &first_communions::FirstCommunionCsvDataSource::generateEmptyTemplate);
    // Only the parish is patched; the copy keeps its id and isSynced.
    cfg.withParish = [](const FirstCommunion &c, const QString &parishId) { return c.copyWith({.parishId = parishId}); };
    cfg.scanWord = QStringLiteral("komunia");
    cfg.fromScan = &FirstCommunionsListPage::fromScannedEntry;
    cfg.printActions = [](ProviderContainer &c) -> RecordPrintActions<FirstCommunion> & {
        return first_communions::firstCommunionPrintActionsProvider(c);
    };
    return cfg;
}

QList<SacramentTableCell> FirstCommunionsListPage::cellsOf(const FirstCommunion &c, bool narrow)
{
    const QString name = c.fullName();
    const QString date = day(c.communionDate);
    // On a narrow row the act number joins the name's cell, as in "Akt: 12/2024", and school,
    // parents and place are left out.
    if (narrow)
        return {SacramentTableCell::plain(name, QStringLiteral("Akt: ") + c.certificateNumber, true),
                SacramentTableCell::plain(date), SacramentTableCell::actions()};
    // The birth place shows only together with a date: 5 March 2015 and Kraków give "ur.
    // 05.03.2015 w Kraków", a place alone gives nothing.
    QString born;
    if (c.birthDate) {
        born = QStringLiteral("ur. ") + day(*c.birthDate);
        if (c.birthPlace && !c.birthPlace->isEmpty())
            born += QStringLiteral(" w ") + *c.birthPlace;
    }
    // Filtering before the join avoids a stray separator: with only the class 3A the cell reads
    // "3A", with neither it shows a dash.
    const QStringList school = present({c.schoolName, c.className});
    const QStringList parents = present({c.fatherName, c.motherName});
    // Accessible labels repeat the column's meaning and join the parts with a blank or a comma in
    // place of the signs on screen.
    return {SacramentTableCell::plain(c.certificateNumber)
                .withAccessibleLabel(QStringLiteral("Numer aktu I Komunii: ") + c.certificateNumber),
            SacramentTableCell::plain(name, born).withAccessibleLabel(QStringLiteral("Przyjmujący I Komunię: ") + name),
            SacramentTableCell::plain(date).withAccessibleLabel(QStringLiteral("Data I Komunii: ") + date),
            SacramentTableCell::plain(orDash(school.join(QStringLiteral(" • "))))
                .withAccessibleLabel(QStringLiteral("Szkoła: ") + school.join(QLatin1Char(' '))),
            SacramentTableCell::plain(orDash(parents.join(QStringLiteral(" i "))))
                .withAccessibleLabel(QStringLiteral("Rodzice: ") + parents.join(QStringLiteral(", "))),
            SacramentTableCell::plain(orDash(c.placeOfCommunion.value_or(QString())))
                .withAccessibleLabel(QStringLiteral("Miejsce: ") + c.placeOfCommunion.value_or(QStringLiteral("—"))),
            SacramentTableCell::actions()};
}

FirstCommunionsListPage::FirstCommunionsListPage(ProviderContainer &container, Router *router, QWidget *parent)
    : RegisterListPage<FirstCommunion, db::FirstCommunionEntry>(container, router, config(), parent)
{
    setObjectName(QStringLiteral("firstCommunionsListPage"));
}

// The page is made without a parent, so the caller owns it until it is placed in a layout or given
// one.
QWidget *makeFirstCommunionsListPage(ProviderContainer &container, Router *router)
{
    return new FirstCommunionsListPage(container, router);
}
