/*
 * Fills the generic register list page with what is special to baptisms: texts, columns, cells,
 * CSV, printing and dialogs, handed over as one Config when the page is built. The closures that
 * show or test a birth place share one cached reader, so table, print-out, preview and preset
 * agree on what counts as no place. The form notifier gets its use cases and parish ids here as
 * closures too. They look up the container's state when called, so a changed parish is seen
 * without building anything again.
 */
#include "features/baptisms/presentation/baptism_register_ui.h"

#include "core/domain/parish_place.h"
#include "core/providers/current_parish_provider.h"
#include "features/baptisms/data/datasources/baptism_csv_data_source.h"
#include "features/baptisms/presentation/pages/baptisms_list_page.h"
#include "features/baptisms/presentation/providers/baptism_providers.h"
#include "features/baptisms/presentation/widgets/baptism_bulk_edit_dialog.h"
#include "features/baptisms/presentation/widgets/baptism_form_dialog.h"
#include "features/baptisms/presentation/widgets/baptism_preview_dialog.h"
#include "features/ocr/domain/services/parish_record_mapper.h"
#include "features/printouts/presentation/print/baptism_print_actions.h"
#include "features/sacraments/common/presentation/register_filter_dialog.h"
#include "features/sacraments/common/presentation/register_list_page_base.h"

#include <QUuid>

using baptisms::Baptism;

namespace {

// The trim drops the joining blank when a part is missing: an empty first name with "Nowak" gives
// "Nowak", and two empty names give an empty text.
QString person(const Baptism &b) { return (b.baptizedFirstName + QLatin1Char(' ') + b.baptizedLastName).trimmed(); }
// Day and month have two digits, so 4 March 2024 reads 04.03.2024.
QString dayText(const db::DateTime &dt) { return dt.toQDateTime().toString(QStringLiteral("dd.MM.yyyy")); }
// Trimmed, unlike Priest::fullName, so an act without a minister gives a truly empty text. cellsOf
// depends on that to choose the dash; fullName would return a single blank there.
QString officiantName(const Baptism &b) { return (b.priest.firstName + QLatin1Char(' ') + b.priest.lastName).trimmed(); }

// A recognised entry as a new act.
Baptism fromScannedEntry(const ParishRecordDto &dto, const QString &parishId)
{
    return ParishRecordMapper::toBaptism(dto, parishId);
}

QList<SacramentPrintDefinition<Baptism>> baptismPrintDefinitions()
{
    return {
        {"baptism_certificate", "Świadectwo chrztu", "description", {}, "Oficjalny dokument z pieczęcią parafii (A4)", {}},
        {"baptism_office_card", "Kancelaryjna karta chrztu świętego", "fact_check", {}, "Prosty formularz kancelaryjny (A5)", {}},
        {"baptism_ad_sacra", "Ad sacra", "menu_book", {}, "Wyciąg z aktu chrztu (A4)", {}},
        {"godparent_certificate", "Świadectwo rodzica chrzestnego", "people_alt", {}, "Dokument dla rodziców chrzestnych (2x A5)", {}},
        {"baptism_preparation", "Przygotowanie do chrztu świętego", "menu_book", {},
         "Dokumenty dla rodziców i rodziców chrzestnych (4x A5)", {}},
        {"baptism_consent", "Zgoda na chrzest poza parafią zamieszkania", "verified_user", {},
         "Dokument zgody na przyjęcie chrztu poza parafią (A4)", {}},
    };
}

// The reader of the current parish's birth places, made again only when the parish's name or
// address changes: the list asks it for every row.
class CurrentBirthPlace {
public:
    // The container is kept by address and may be null; it is not owned and must outlive this
    // object.
    explicit CurrentBirthPlace(ProviderContainer *container) : m_container(container) {}

    // The reference points at the member, which the next change of parish overwrites in place. Use
    // it at once, or copy the reader to keep one parish's view.
    const BirthPlaceReader &reader()
    {
        // Without a container there is no parish to look up, so the default-made reader is given
        // and nothing is cached.
        if (!m_container)
            return m_reader;
        const auto &parish = currentParishProvider(*m_container).state();
        // Stays empty without a parish. A parish whose four texts are all empty still gives a list
        // of four entries, so the two cases never share a key.
        QStringList key;
        if (parish)
            key = {parish->name, parish->addressStreet.value_or(QString()), parish->addressPostalCode.value_or(QString()),
                   parish->addressCity.value_or(QString())};
        // The flag matters on the first call without a parish: the key is empty and so is m_key,
        // and the comparison alone would skip the build. Later calls with the same four texts go
        // straight to the return.
        if (key != m_key || !m_made) {
            m_key = key;
            m_reader = BirthPlaceReader(parish);
            m_made = true;
        }
        return m_reader;
    }

private:
    ProviderContainer *m_container;
    // What the present m_reader was made from: name, street, postal code and city, in that order.
    // A parish field that the reader comes to depend on must be added to the key, or a change of
    // it would go unnoticed.
    QStringList m_key;
    BirthPlaceReader m_reader;
    bool m_made = false;
};

// Only 1 takes the singular; 0, for instance, gives "chrztów".
QString countWord(qsizetype n) { return n == 1 ? QStringLiteral("chrzest") : QStringLiteral("chrztów"); }

} // namespace

const Provider<RecordPrintActions<Baptism>> baptismPrintActionsProvider{
    "baptismPrintActionsProvider",
    [](ProviderContainer &) { return makeBaptismPrintActions(baptismPrintDefinitions()); }};

const Provider<BaptismFormNotifier> baptismFormNotifierProvider{
    "baptismFormNotifierProvider",
    [](ProviderContainer &c) { return std::make_shared<BaptismFormNotifier>(baptismFormDeps(c)); }};

BaptismFormNotifier::Deps baptismFormDeps(ProviderContainer &c)
{
    BaptismFormNotifier::Deps d;
    // The closures below keep this address beyond the call, so the container must outlive the Deps
    // and the notifier that holds them.
    ProviderContainer *container = &c;
    // The use cases are read afresh for every save: a new database scope brings new ones.
    d.add = [container](const Baptism &b) { return baptisms::addBaptismProvider(*container)(b); };
    d.update = [container](const Baptism &b) { return baptisms::updateBaptismProvider(*container)(b); };
    // None here is what sends BaptismFormNotifier::parishIdForNewAct on to setupParishId. The id
    // is copied out of the state, so the result stays valid when the parish changes.
    d.currentParishId = [container]() -> std::optional<QString> {
        const auto &parish = currentParishProvider(*container).state();
        return parish ? std::optional<QString>(parish->id) : std::nullopt;
    };
    d.setupParishId = [container]() -> std::optional<QString> {
        // An empty id stands for no configuration and is turned into none, so the caller has one
        // way to test for absence.
        const QString id = parishSetupId(*container);
        return id.isEmpty() ? std::nullopt : std::optional<QString>(id);
    };
    d.newId = [](const QString &parishId, const QString &number) { return baptisms::newBaptismId(parishId, number); };
    return d;
}

void reloadBaptismList(ProviderContainer &c, const QString &parishId)
{
    baptisms::baptismNotifierProvider(c).getBaptisms(parishId);
}

BaptismsListPage::Config BaptismsListPage::config(ProviderContainer *container)
{
    Config cfg;
    // Shared, because several closures below copy the pointer: they all use one cache, and it
    // lives as long as the last of them, well after this function has returned.
    const auto place = std::make_shared<CurrentBirthPlace>(container);
    RegisterListPageTexts &t = cfg.texts;
    t.title = QStringLiteral("Chrzty");
    t.subtitle = QStringLiteral("Ewidencja i księga ochrzczonych");
    t.icon = QStringLiteral("water_drop");
    t.addLabel = QStringLiteral("Dodaj chrzest");
    t.printTooltip = QStringLiteral("Drukuj dokumenty chrztów");
    t.printDialogTitle = QStringLiteral("Wydruki chrztów");
    t.printDialogText = QStringLiteral("Wybierz dokument do wygenerowania dla wybranej kartoteki chrztów.");
    t.loadingTitle = QStringLiteral("Wczytywanie kartoteki chrztów...");
    t.noMatchTitle = QStringLiteral("Nie znaleziono pasujących chrztów");
    t.emptyTitle = QStringLiteral("Brak chrztów w kartotece");
    t.deleteQuestionNarrow = QStringLiteral("Czy na pewno chcesz usunąć ten chrzest?");
    t.deletedToast = [](const QString &name, bool narrow) {
        return (narrow ? QStringLiteral("Usunięto chrzest (") : QStringLiteral("Usunięto wpis chrztu (")) + name +
               QStringLiteral(").");
    };
    t.countWord = countWord;
    t.exportLabelOne = QStringLiteral("chrztu");
    t.exportLabelMany = QStringLiteral("chrztów");
    t.bookTitle = QStringLiteral("Księga Chrztów");
    t.notLoaded = QStringLiteral("Dane chrztów nie są jeszcze załadowane.");
    t.nothingToExport = QStringLiteral("Brak chrztów do wyeksportowania.");
    t.nothingToPrint = QStringLiteral("Brak chrztów do wydruku.");
    t.logWord = QStringLiteral("baptisms");
    t.templateName = QStringLiteral("szablon_importu_chrzty");
    t.templateSaved = QStringLiteral("Wyeksportowano szablon chrztów do: ");
    t.templateError = QStringLiteral("Błąd eksportu szablonu chrztów: ");
    t.scanSaved = [](qsizetype n) {
        return QStringLiteral("Pomyślnie dodano ") + QString::number(n) + QStringLiteral(" aktów chrztu do księgi.");
    };

    cfg.notifier = [](ProviderContainer &c) -> RegisterListNotifier<Baptism, db::Baptism> & {
        return baptisms::baptismNotifierProvider(c);
    };
    cfg.search = [](ProviderContainer &c) -> RegisterSearchQueryNotifier & {
        return baptisms::baptismSearchQueryProvider(c);
    };
    cfg.filter = [](ProviderContainer &c) -> RegisterFilterNotifier & { return baptisms::baptismFilterProvider(c); };

    cfg.idOf = [](const Baptism &b) { return b.id; };
    cfg.actNumberOf = [](const Baptism &b) { return b.baptismNumber; };
    cfg.notesOf = [](const Baptism &b) { return b.notes; };
    cfg.personOf = person;
    // The parish's address is read once per pass over a list, not once per act.
    cfg.customPresets = {{QStringLiteral("noBirthPlace"),
                          {QStringLiteral("Brak miejsca ur."), QStringLiteral("location_off"),
                           [place](const Baptism &b) { return place->reader()(b.birthPlace).isEmpty(); },
                           [place]() -> std::function<bool(const Baptism &)> {
                               // The init-capture copies the reader, so one pass judges all its
                               // acts by the same parish even if the shared reader is rebuilt
                               // meanwhile. The per-act variant above asks the shared reader again
                               // on each call.
                               return [reader = place->reader()](const Baptism &b) { return reader(b.birthPlace).isEmpty(); };
                           }}}};

    // These six headings stand in the order in which cellsOf returns its wide cells, and the three
    // narrow ones below in the order of its narrow cells. Change a column in both places.
    cfg.wideColumns = {QStringLiteral("Numer Aktu"), QStringLiteral("Ochrzczony"), QStringLiteral("Data chrztu"),
                       QStringLiteral("Miejsce urodzenia"), QStringLiteral("Szafarz"), QStringLiteral("Akcje")};
    cfg.narrowColumns = {QStringLiteral("Akt / Ochrzczony"), QStringLiteral("Data chrztu"), QStringLiteral("Akcje")};
    cfg.cells = [place](const Baptism &b, bool narrow) { return cellsOf(b, narrow, place->reader()); };

    // Five columns, matched by position with the texts of printRow below; there is no actions
    // column on paper.
    cfg.printHeaders = {QStringLiteral("Numer Aktu"), QStringLiteral("Ochrzczony"), QStringLiteral("Data chrztu"),
                        QStringLiteral("Miejsce"), QStringLiteral("Szafarz")};
    cfg.printRow = [place](const Baptism &b) {
        // An act without a birth place prints an empty cell here; the "Brak miejsca" badge belongs
        // to the on-screen table only.
        return QStringList{b.baptismNumber, person(b), dayText(b.baptismDate), place->reader()(b.birthPlace),
                           b.priest.fullName()};
    };

    cfg.openForm = [](ProviderContainer &c, QWidget *context, const std::optional<Baptism> &act) {
        // The form's bool answer is dropped, which leaves a future that only tells when the dialog
        // is done.
        return BaptismFormDialog::open(c, context, act).then([](bool) {});
    };
    cfg.openPreview = [place](ProviderContainer &, QWidget *context, const Baptism &b, std::function<void()> onEdit) {
        // The card shows the place of birth; the form that "Edytuj" opens still gets the record itself.
        Baptism shown = b;
        shown.birthPlace = place->reader()(b.birthPlace);
        return BaptismPreviewDialog::open(context, shown, std::move(onEdit));
    };
    cfg.openBulkEdit = [](QWidget *context, const QList<Baptism> &chosen) {
        return BaptismBulkEditDialog::open(context, chosen);
    };
    cfg.openFilter = [](QWidget *context, const std::optional<RegisterFilterParams> &current) {
        return RegisterFilterDialog::open(context, current, QStringLiteral("Zakres dat chrztu:"));
    };

    // The exporter is wrapped in a lambda because it is called with two arguments here and with
    // the parish address as a third in exportCsv; a bare function pointer, as used for the other
    // two, cannot leave an argument out.
    cfg.csvFrom([](const QList<Baptism> &list, const std::optional<QString> &parishName) {
                    return baptisms::BaptismCsvDataSource::exportBaptismsToCsv(list, parishName);
                },
                &baptisms::BaptismCsvDataSource::importBaptismsFromCsv,
                &baptisms::BaptismCsvDataSource::generateEmptyTemplate);
    // The export knows the parish's address too, so a birth place that is the church's address is none.
    cfg.exportCsv = [](ProviderContainer &c, const QList<Baptism> &list, const QString &parishName) {
        const auto &parish = currentParishProvider(c).state();
        // An empty parish name is passed as none, not as an empty name. The address text is built
        // from street, postal code and city only; without a current parish it is a null string.
        const auto saved = baptisms::BaptismCsvDataSource::exportBaptismsToCsv(
            list, parishName.isEmpty() ? std::nullopt : std::optional<QString>(parishName),
            parish ? parishPlaceText(std::nullopt, parish->addressStreet, parish->addressPostalCode, parish->addressCity)
                   : QString());
        // The export has already run by now, so its failure is packed into a finished future. A
        // caller sees it as an exception when it takes the result or in onFailed, with the
        // failure's message as the text.
        if (!saved)
            return QtFuture::makeExceptionalFuture<QString>(
                std::make_exception_ptr(std::runtime_error(saved.error().message().toStdString())));
        // A successful export may still carry no text; that becomes an empty string, so the caller
        // must not take an empty result for an error.
        return QtFuture::makeReadyFuture(saved->value_or(QString()));
    };
    cfg.withParish = [](const Baptism &b, const QString &parishId) {
        // Only the parish changes; the act keeps its id and all other fields, and the caller's act
        // is untouched.
        Baptism copy = b;
        copy.parishId = parishId;
        return copy;
    };
    cfg.scanWord = QStringLiteral("chrzest");
    cfg.fromScan = fromScannedEntry;
    cfg.printActions = [](ProviderContainer &c) -> RecordPrintActions<Baptism> & { return baptismPrintActionsProvider(c); };
    return cfg;
}

// The reader comes in as a parameter, so the cells depend on the arguments alone and no provider
// is asked here.
QList<SacramentTableCell> BaptismsListPage::cellsOf(const Baptism &b, bool narrow, const BirthPlaceReader &birthPlace)
{
    const QString name = person(b);
    const QString date = dayText(b.baptismDate);
    // The narrow row folds the act number into the second line of the name cell, for example "Akt:
    // 12/2024", and returns before the minister and birth place are worked out, as it shows
    // neither.
    if (narrow)
        return {SacramentTableCell::plain(name, QStringLiteral("Akt: ") + b.baptismNumber, true),
                SacramentTableCell::plain(date), SacramentTableCell::actions()};
    const QString officiant = officiantName(b);
    const QString place = birthPlace(b.birthPlace);
    return {
        SacramentTableCell::plain(b.baptismNumber).withAccessibleLabel(QStringLiteral("Numer aktu chrztu: ") + b.baptismNumber),
        SacramentTableCell::plain(b.baptizedFirstName + QLatin1Char(' ') + b.baptizedLastName)
            .withAccessibleLabel(QStringLiteral("Imię i nazwisko ochrzczonego: ") + b.baptizedFirstName +
                                 QLatin1Char(' ') + b.baptizedLastName),
        SacramentTableCell::plain(date).withAccessibleLabel(QStringLiteral("Data chrztu: ") + date),
        (place.isEmpty() ? SacramentTableCell::status(QStringLiteral("Brak miejsca"), BadgeType::neutral)
                         : SacramentTableCell::plain(place))
            .withAccessibleLabel(QStringLiteral("Miejsce urodzenia: ") + place),
        SacramentTableCell::plain(officiant.isEmpty() ? QStringLiteral("—") : officiant)
            .withAccessibleLabel(QStringLiteral("Szafarz: ") + b.priest.fullName()),
        SacramentTableCell::actions()};
}

// config runs while the base is still being constructed, so it must not use any state of the page.
// The closures it returns keep the container's address, so the container must outlive the page.
BaptismsListPage::BaptismsListPage(ProviderContainer &container, Router *router, QWidget *parent)
    : RegisterListPage<Baptism, db::Baptism>(container, router, config(&container), parent)
{
    setObjectName(QStringLiteral("baptismsListPage"));
}

QWidget *makeBaptismsListPage(ProviderContainer &container, Router *router)
{
    // No parent is given, so the page belongs to the caller until it is placed in a widget that
    // takes it over.
    return new BaptismsListPage(container, router);
}
