/*
 * Lists and prints the documents of the first communion register: rows for the printed list and
 * the keepsake PDF for one entry. generate() chooses by document id; for the keepsake it takes the
 * given entry, or else the data typed into a dialog, and both roads meet in one printKeepsake()
 * that has the bytes made, saves them and reports the outcome. Generator and print actions are
 * reached through providers. The work runs in futures, so later steps keep their own copies of
 * page and feedback.
 */
#include "features/first_communions/presentation/printouts/first_communion_printouts.h"

#include "core/providers/parish_sources.h"
#include "base/async/future_utils.h"
#include "base/utils/cross_platform_file_saver.h"
#include "kit/widgets/parish_logo_widget.h"
#include "core/providers/test_switch.h"
#include "features/printouts/presentation/dialogs/first_communion_dialog.h"
#include <QRegularExpression>
#include <QColor>
#include <QCoreApplication>

namespace first_communions {

namespace {

const QColor red{0xF4, 0x43, 0x36};
const QColor green{0x10, 0xB9, 0x81};
const QColor orange{0xFF, 0x98, 0x00};

QString day(const db::DateTime &dt) { return dt.toQDateTime().toString(QStringLiteral("dd.MM.yyyy")); }

// The present, non-empty of the values joined.
QString joined(const QList<std::optional<QString>> &values, const QString &separator)
{
    QStringList parts;
    // Leaving out missing parts first keeps the separator from standing alone: a father without a
    // mother gives just his name.
    for (const auto &v : values)
        if (v && !v->isEmpty())
            parts << *v;
    return parts.join(separator).trimmed();
}

// Until the document layer installs its generator.
class UnavailableKeepsake : public FirstCommunionKeepsakeGenerator {
public:
    QFuture<QByteArray> generate(const FirstCommunionData &) override
    {
        // The error travels inside the future, so it is shown by the same failure step as one from
        // a working generator.
        return QtFuture::makeExceptionalFuture<QByteArray>(std::make_exception_ptr(
            std::runtime_error("generator pamiątek nie jest jeszcze dostępny w tej wersji")));
    }
};

void tell(const PrintContext &context, const QString &message, const QColor &colour)
{
    // Calling an empty std::function would throw, and a context may come without feedback.
    if (context.feedback)
        context.feedback(message, colour);
}

} // namespace

const Provider<FirstCommunionKeepsakeGenerator> firstCommunionKeepsakeGeneratorProvider{
    "firstCommunionKeepsakeGeneratorProvider",
    [](ProviderContainer &) { return std::make_shared<UnavailableKeepsake>(); }};

QList<SacramentPrintDefinition<FirstCommunion>> FirstCommunionPrintActions::definitions() const
{
    // generate() compares the keepsake's id. That entry also brings a function that makes a new
    // icon widget per call; its cast fixes the return type to a QWidget pointer.
    return {{listId, QStringLiteral("Księga I Komunii (PDF)"), QStringLiteral("table_rows"), {},
             QStringLiteral("Zestawienie całej kartoteki I Komunii (A4)"), {}},
            {certificateId, QStringLiteral("Pamiątka I Komunii Świętej"), QStringLiteral("description"),
             [] { return static_cast<QWidget *>(new IhsIcon(22, QColor(0xC5, 0xA0, 0x59))); },
             QStringLiteral("Elegancka pamiątka I Komunii Świętej (A4)"), {}}};
}

QStringList FirstCommunionPrintActions::listHeaders()
{
    return {QStringLiteral("Lp."),      QStringLiteral("Imię i nazwisko"), QStringLiteral("Data I Komunii"),
            QStringLiteral("Miejsce"),  QStringLiteral("Szkoła i klasa"),  QStringLiteral("Rodzice"),
            QStringLiteral("Nr zaświadczenia")};
}

QList<QStringList> FirstCommunionPrintActions::listRows(const QList<FirstCommunion> &records)
{
    QList<QStringList> rows;
    rows.reserve(records.size());
    for (qsizetype i = 0; i < records.size(); ++i) {
        const FirstCommunion &c = records.at(i);
        // The number is the place in this list, starting at "1.", not a stored one. A missing
        // place prints a dash, while missing school or parents leave the cell empty.
        rows.append({QString::number(i + 1) + QLatin1Char('.'), c.fullName(), day(c.communionDate),
                     c.placeOfCommunion.value_or(QStringLiteral("—")), joined({c.schoolName, c.className}, QStringLiteral(" ")),
                     joined({c.fatherName, c.motherName}, QStringLiteral(", ")), c.certificateNumber});
    }
    return rows;
}

QString FirstCommunionPrintActions::keepsakeFileName(const FirstCommunion &c)
{
    // Surname first: Anna Maria Nowak becomes pamiatka_komunii_nowak_anna_maria.pdf. The overload
    // for typed data has only a full name and keeps its order.
    const QString stem = (QStringLiteral("pamiatka_komunii_") + c.lastName + QLatin1Char('_') + c.firstName).toLower();
    return QString(stem).replace(QLatin1Char(' '), QLatin1Char('_')) + QStringLiteral(".pdf");
}

QFuture<void> FirstCommunionPrintActions::generate(const QString &definitionId, const PrintContext &context,
                                                   const std::optional<FirstCommunion> &record)
{
    if (!context.container)
        return QtFuture::makeReadyFuture();
    ProviderContainer &c = *context.container;
    if (definitionId == certificateId) {
        if (record)
            return printKeepsake(context, *record);
        // Without an entry the data are typed in, or taken over from a baptism.
        if (!context.page || isTestModeOrEnv(c))
            return QtFuture::makeReadyFuture();
        // The caller's context may be gone when the dialog closes, so the step below holds a copy.
        const PrintContext kept = context;
        // The page is the context object of the next step, which therefore runs in its thread and
        // not after its destruction. unwrap() flattens the future within a future, so the result
        // finishes only when printing has.
        return FirstCommunionDialog::show(c, context.page)
            .then(context.page.data(),
                  [this, kept](const std::optional<FirstCommunionData> &data) {
                      if (!data || !kept.page)
                          return QtFuture::makeReadyFuture();
                      return printKeepsake(kept, *data, keepsakeFileName(*data));
                  })
            .unwrap();
    }
    // The register list is the list page's own (it holds the shown entries).
    Q_UNUSED(c);
    return QtFuture::makeReadyFuture();
}

QFuture<void> FirstCommunionPrintActions::printKeepsake(const PrintContext &context, const FirstCommunion &record)
{
    ProviderContainer &c = *context.container;
    const auto &configuration = parishConfigStreamProvider(c).state();
    if (!configuration) {
        tell(context, QStringLiteral("Brak danych konfiguracyjnych parafii do wygenerowania pamiątki."), orange);
        return QtFuture::makeReadyFuture();
    }
    // Filled by position, so the order must follow the struct. The parish name comes from the
    // configuration, the baptism parish from the entry.
    const FirstCommunionData data{record.fullName(),      record.communionDate, configuration->name,
                                  record.celebrantName,   record.baptismParish, record.baptismDate};
    return printKeepsake(context, data, keepsakeFileName(record));
}

QString FirstCommunionPrintActions::keepsakeFileName(const FirstCommunionData &data)
{
    // A run of blanks becomes one underscore: "  Anna  Nowak " gives anna_nowak before sanitizing.
    QString slug = data.fullName.trimmed().toLower();
    slug.replace(QRegularExpression(QStringLiteral("\\s+")), QStringLiteral("_"));
    return QStringLiteral("pamiatka_komunii_") + CrossPlatformFileSaver::sanitizeFileName(slug) + QStringLiteral(".pdf");
}

QFuture<void> FirstCommunionPrintActions::printKeepsake(const PrintContext &context, const FirstCommunionData &data,
                                                        const QString &name)
{
    ProviderContainer &c = *context.container;
    QPointer<QWidget> page = context.page;
    const PrintFeedback feedback = context.feedback;
    QFuture<QByteArray> making;
    // A generator that throws before it returns a future is turned into a failed future, so both
    // kinds of failure reach the one handler below.
    try {
        making = firstCommunionKeepsakeGeneratorProvider(c).generate(data);
    } catch (...) {
        making = QtFuture::makeExceptionalFuture<QByteArray>(std::current_exception());
    }
    // The save dialog and the messages belong to the UI thread.
    QObject *ui = QCoreApplication::instance();
    return finishedHere(making)
        .then(ui,
              [page, feedback, name](const QByteArray &bytes) {
                  // Saving does not depend on the page, only the message does. The result has
                  // three outcomes: an error, false for a cancelled dialog, true for a written
                  // file.
                  const auto saved = CrossPlatformFileSaver::saveBytes(bytes, name, {QStringLiteral("pdf")},
                                                                       QStringLiteral("application/pdf"));
                  // Thrown inside the step, the save error moves on to onFailed and skips the
                  // success message.
                  if (!saved)
                      throw std::runtime_error(saved.error().message().toStdString());
                  // A cancelled save dialog says nothing.
                  if (page && *saved && feedback)
                      feedback(QStringLiteral("Pomyślnie wygenerowano zaświadczenie PDF!"), green);
              })
        .onFailed(ui, [page, feedback](const std::exception &e) {
            // Takes only what derives from std::exception; another type stays in the returned
            // future.
            if (page && feedback)
                feedback(QStringLiteral("Błąd generowania dokumentu: ") + QString::fromUtf8(e.what()), red);
        });
}

const Provider<RecordPrintActions<FirstCommunion>> firstCommunionPrintActionsProvider{
    "firstCommunionPrintActionsProvider",
    [](ProviderContainer &) { return std::make_shared<FirstCommunionPrintActions>(); }};

} // namespace first_communions
