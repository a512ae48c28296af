// The register books that the PDF holder lays out itself: funerals, marriages and
// confirmations as small A5 landscape tables, and the baptism book through the baptisms list.

#include "base/utils/polish_address.h"
#include "features/printouts/presentation/notifiers/pdf_generator_notifier.h"

#include "core/pdf/pdf_document.h"
#include "core/providers/current_parish_provider.h"
#include "base/utils/asset_paths.h"
#include "features/baptisms/presentation/providers/baptism_providers.h"
#include "features/printouts/presentation/services/register_act_order.h"
#include "features/confirmations/presentation/providers/confirmation_providers.h"
#include "features/funerals/presentation/providers/funeral_providers.h"
#include "features/sacraments/marriages/presentation/providers/marriage_providers.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLoggingCategory>
#include <QPointer>
#include <QPromise>
#include <QTimer>
#include <QUrl>

namespace {

Q_LOGGING_CATEGORY(lcBooks, "sorvia.printouts.books")

using namespace pdf;

// Used by startTableBook and generateBaptismBook alike when the configuration source is unset or
// returns nothing.
const QString noConfiguration = QStringLiteral("Brak konfiguracji parafii. Skonfiguruj parafię w ustawieniach.");

// Must be called with a non-null pointer, in practice from inside a catch block. The result is the
// bare message; the callers put their own prefix in front of it.
QString errorText(const std::exception_ptr &error)
{
    try {
        std::rethrow_exception(error);
    } catch (const PdfGeneratorException &e) {
        return e.message();
    } catch (const std::exception &e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("nieznany błąd");
    }
}

// Keeps a table cell from being blank. Only empty text is replaced; a text of spaces is printed as
// it is.
QString orHyphen(const QString &s) { return s.isEmpty() ? QStringLiteral("-") : s; }

// ---- the holder's shared list look ----

struct Theme {
    // The theme is copied by value into the header and footer closures, so those do not depend on
    // the local variable in renderTableBook.
    PdfFont regular;
    PdfFont bold;
};

// Throws instead of returning empty bytes when the file cannot be opened. For the table books this
// is how a missing font ends as an error state, with the relative file name in the message.
QByteArray readAsset(const QString &assetsDir, const QString &relative)
{
    QFile file(QDir(assetsDir).filePath(relative));
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error(QStringLiteral("brak pliku %1").arg(relative).toStdString());
    return file.readAll();
}

// Read afresh on every build: a font file replaced while the program runs is taken up.
Theme buildTheme(const QString &assetsDir)
{
    return {SafePdfFontHelper::fontFromData(readAsset(assetsDir, SafePdfFontHelper::regularFontFile()), false),
            SafePdfFontHelper::fontFromData(readAsset(assetsDir, SafePdfFontHelper::boldFontFile()), true)};
}

// A "data:" URI payload or a local file; nothing for anything else.
std::optional<QImage> imageAt(const QString &path)
{
    QImage image;
    if (path.startsWith(QLatin1String("data:"))) {
        // The first comma splits the description from the data. In "data:image/png;base64,AAAA" it
        // stands at index 21, so meta is the 16 characters "image/png;base64" and the payload is
        // "AAAA". A URI without a comma gives no image.
        const qsizetype comma = path.indexOf(QLatin1Char(','));
        if (comma < 0)
            return std::nullopt;
        const QString meta = path.mid(5, comma - 5);
        const QByteArray payload = path.mid(comma + 1).toLatin1();
        // Without the ";base64" ending the payload is read as percent-encoded bytes.
        const QByteArray bytes = meta.endsWith(QLatin1String(";base64")) ? QByteArray::fromBase64(payload)
                                                                          : QByteArray::fromPercentEncoding(payload);
        // The decoder does not report a broken payload here; it shows when the bytes fail to load
        // as an image. No format is passed, so Qt finds it from the data and the media type in
        // meta plays no part.
        if (bytes.isEmpty() || !image.loadFromData(bytes))
            return std::nullopt;
        return image;
    }
    if (!QFile::exists(path) || !image.load(path))
        return std::nullopt;
    return image;
}

// Tries the parish's own picture, then the bundled one. A path that no longer leads to a readable
// image therefore prints the default logo and does not stop the book; if that fails too,
// parishHeader draws a labelled box.
std::optional<QImage> loadParishLogo(const std::optional<QString> &path, const QString &assetsDir)
{
    if (path && !path->isEmpty())
        if (auto image = imageAt(*path))
            return image;
    QImage fallback;
    if (fallback.load(QDir(assetsDir).filePath(QStringLiteral("images/sorvia.png"))))
        return fallback;
    return std::nullopt;
}

// Unlike the logo, a signature has no substitute: a missing or unreadable one gives nothing, and
// the book is printed without the signature block.
std::optional<QImage> loadParishSignature(const std::optional<QString> &path)
{
    if (!path || path->isEmpty())
        return std::nullopt;
    return imageAt(*path);
}

NodePtr parishHeader(const Theme &t, const std::optional<ParishConfiguration> &configuration,
                     const std::optional<QImage> &logo)
{
    // The box has the same 80 by 80 size as the logo it stands in for, so the text beside it
    // starts at the same place either way.
    BoxStyle placeholder;
    placeholder.borderColor = QColor(0xBD, 0xBD, 0xBD);
    placeholder.borderWidth = 1;
    placeholder.radius = 8;
    placeholder.width = 80;
    placeholder.height = 80;
    placeholder.align = Qt::AlignCenter;
    NodePtr logoNode = logo ? image(*logo, 80, 80) : box(placeholder, text(QStringLiteral("Logo parafii"), TextStyle{t.regular, 10}));
    QList<NodePtr> lines;
    // Reached when a render function is called directly without a parish, or when reading the
    // configuration throws in renderTableBook. startTableBook itself stops earlier if there is no
    // parish.
    if (!configuration) {
        lines << text(QStringLiteral("PARAFIA"), TextStyle{t.bold, 16});
    } else {
        const ParishConfiguration &c = *configuration;
        lines << text(c.name, TextStyle{t.bold, 16});
        // The test covers null and empty at once, which makes the dereference below valid. Each
        // gap is added together with its line, so a missing entry leaves no hole in the header.
        if (!c.diocese.value_or(QString()).isEmpty())
            lines << gap(4) << text(QStringLiteral("Diecezja: ") + *c.diocese, TextStyle{t.regular, 11});
        if (const QString address = polish_address::full(c.addressStreet, {}, {}, c.addressPostalCode, c.addressCity);
            !address.isEmpty())
            lines << gap(4) << text(address, TextStyle{t.regular, 10});
        if (!c.phoneNumber.value_or(QString()).isEmpty())
            lines << gap(2) << text(QStringLiteral("Tel: ") + *c.phoneNumber, TextStyle{t.regular, 10});
        if (!c.email.value_or(QString()).isEmpty())
            lines << gap(2) << text(QStringLiteral("E-mail: ") + *c.email, TextStyle{t.regular, 10});
    }
    BoxStyle frame;
    frame.borderColor = QColor(0xE0, 0xE0, 0xE0);
    frame.borderWidth = 1;
    frame.radius = 8;
    frame.padding = Insets::all(16);
    return box(frame,
               row({logoNode, gap(16), expanded(column(lines, CrossAlign::start))}, CrossAlign::center));
}

NodePtr signatureBlock(const Theme &t, const QImage &signature)
{
    // The line to sign on is the bottom border of a box one unit high, as wide as the signature
    // image above it.
    BoxStyle strip;
    strip.borderColor = QColor(0x75, 0x75, 0x75);
    strip.borderWidth = 1;
    strip.sides = Side::bottom;
    strip.width = 200;
    strip.height = 1;
    const NodePtr line = box(strip);
    // The spacer takes up the free width and pushes the block to the right edge.
    return row({spacer(),
                column({image(signature, 200, 60), line, gap(4),
                        text(QStringLiteral("podpis proboszcza"), TextStyle{t.regular, 10}.withItalic(),
                             TextOptions{TextAlign::center})},
                       CrossAlign::center)});
}

// The time comes in as text and is not read here, so all pages of one book carry the same moment
// while the page number changes.
NodePtr simpleFooter(const Theme &t, int pageNumber, const QString &generatedAt)
{
    const TextStyle s{t.regular, 8, QColor(0x75, 0x75, 0x75)};
    BoxStyle ruled;
    ruled.borderColor = QColor(0xE0, 0xE0, 0xE0);
    ruled.borderWidth = 1;
    ruled.sides = Side::top;
    ruled.padding = Insets::only(0, 8, 0, 0);
    return box(ruled,
               row({text(QStringLiteral("Wygenerowano: ") + generatedAt, s), spacer(),
                    text(QStringLiteral("Strona %1").arg(pageNumber), s)},
                   CrossAlign::center));
}

TableCell tableCell(const Theme &t, const QString &value, bool isHeader)
{
    // Header and body cells differ only in font weight and size, 12 bold against 10 regular, and
    // share alignment and padding.
    TableCell c = cell(value, isHeader ? TextStyle{t.bold, 12, Qt::black} : TextStyle{t.regular, 10, Qt::black},
                       Qt::AlignLeft | Qt::AlignTop);
    c.padding = Insets::all(8);
    return c;
}

// ---- the three table books ----

struct TableBook {
    QString title;         // "Księga Pogrzebów"
    QString heading;       // "KSIĘGA POGRZEBÓW"
    QString countNoun;     // "pogrzebów"
    QString registerNoun;  // "pogrzebów" in the fetch and empty messages
    QString type;          // metadata "type"
    QString baseName;      // file name
    // Replaces the count subtitle when a run ends in preview mode; a saved run keeps the count.
    QString previewSubtitle;
    QString renderNoun;    // "pogrzebów" in the rendering failure
};

// The fields are filled by position, and most of them are plain strings of the same type, so a
// swapped pair would compile and show up only in the printed book or its messages.
const TableBook funeralBook{QStringLiteral("Księga Pogrzebów"), QStringLiteral("KSIĘGA POGRZEBÓW"),
                            QStringLiteral("pogrzebów"), QStringLiteral("pogrzebów"), QStringLiteral("funeral_book"),
                            QStringLiteral("ksiega_pogrzebow"), QStringLiteral("Podgląd Księgi Pogrzebów"),
                            QStringLiteral("pogrzebów")};
const TableBook marriageBook{QStringLiteral("Księga Małżeństw"), QStringLiteral("KSIĘGA MAŁŻEŃSTW"),
                             QStringLiteral("małżeństw"), QStringLiteral("małżeństw"), QStringLiteral("marriage_book"),
                             QStringLiteral("ksiega_malzenstw"), QStringLiteral("Podgląd Księgi Małżeństw"),
                             QStringLiteral("małżeństw")};
// This book shows why the nouns are separate fields: Polish needs "bierzmowanych" after the count,
// "bierzmowań" in the fetch messages and "bierzmowania" in the rendering failure.
const TableBook confirmationBook{QStringLiteral("Księga Bierzmowania"), QStringLiteral("KSIĘGA BIERZMOWANIA"),
                                 QStringLiteral("bierzmowanych"), QStringLiteral("bierzmowań"),
                                 QStringLiteral("confirmation_book"), QStringLiteral("ksiega_bierzmowania"),
                                 QStringLiteral("Podgląd Księgi Bierzmowania"), QStringLiteral("bierzmowania")};

// For 12 funerals this gives "Lista 12 pogrzebów". The number goes in before the noun is appended,
// so the noun is not searched for placeholders.
QString countSubtitle(const TableBook &book, qsizetype n)
{
    return QStringLiteral("Lista %1 ").arg(n) + book.countNoun;
}

// A grid over the full width: "Lp." fixed, the rest by weight; the header row once.
Table bookTable(const Theme &t, const QList<qreal> &weights, const QStringList &headers)
{
    Table table;
    // The "Lp." column is added here, so weights must hold one entry fewer than headers. The
    // funeral book passes five weights and six headers, which makes six columns.
    table.columns << TableColumn::fixedWidth(40);
    for (const qreal w : weights)
        table.columns << TableColumn::flexWidth(w);
    TableRow header;
    header.fill = QColor(0xEE, 0xEE, 0xEE);
    for (const QString &h : headers)
        header.cells << tableCell(t, h, true);
    table.header = header;
    table.repeatHeader = false;
    table.border = TableBorder::all;
    table.borderWidth = 1;
    table.borderColor = QColor(0x75, 0x75, 0x75);
    return table;
}

// The position fills the first cell, so values must follow the headers from the second one on. The
// callers count up before the call, which makes the first row number 1.
void addRow(Table &table, const Theme &t, int position, const QStringList &values)
{
    TableRow row;
    row.cells << tableCell(t, QString::number(position), false);
    for (const QString &v : values)
        row.cells << tableCell(t, v, false);
    table.rows << row;
}

using TableBuilder = std::function<Table(const Theme &)>;

// Steps after the rows are taken: lay out, encode, store or save. Runs on the UI thread,
// queued behind the start operation. Every failure ends in the state (and the log): nothing
// reaches the event loop.
QFuture<void> renderTableBook(PdfGeneratorNotifier &notifier, const RegisterBookSources &sources, const TableBook &book,
                              qsizetype rowCount, TableBuilder buildTable)
{
    const QString subtitle = countSubtitle(book, rowCount);
    // Taken once when the run is queued and reused in each of its later state writes that carry
    // metadata. The time in the page footer is read later, inside the queued step.
    const QVariantMap metadata{{QStringLiteral("generatedAt"), QDateTime::currentDateTime()},
                               {QStringLiteral("type"), book.type}};
    notifier.update({.status = PdfGenerationStatus::generating,
                     .title = book.title,
                     .subtitle = subtitle,
                     .metadata = metadata,
                     .clearBytes = true,
                     .clearErrorMessage = true,
                     .clearGeneratedFilePath = true});

    // QPromise cannot be copied, so the queued lambda holds it through a shared pointer while the
    // caller gets the future.
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    QFuture<void> done = promise->future();
    QPointer<PdfGeneratorNotifier> guard(&notifier);
    // The zero timer returns control to the event loop first, so the generating state can be shown
    // before the layout blocks the thread. The notifier is the context object: if it is destroyed
    // earlier the lambda never runs, which is why guard is dereferenced without a test. The
    // promise then goes away unfinished, which cancels its future.
    QTimer::singleShot(0, &notifier, [guard, sources, book, subtitle, metadata, buildTable, promise] {
        PdfGeneratorNotifier &n = *guard;
        try {
            std::optional<ParishConfiguration> configuration;
            try {
                // The configuration is read again at render time, so the direct render functions
                // work without startTableBook and the header shows the parish that is current now.
                configuration = sources.configuration ? sources.configuration() : std::nullopt;
            } catch (...) {
                configuration.reset(); // the header prints its placeholders
            }
            // Copied once, so margins, header and title size come from the same style for the
            // whole document.
            const PdfStyle style = n.state().selectedStyle;
            const std::optional<QImage> logo =
                loadParishLogo(configuration ? configuration->logoPath : std::nullopt, sources.assetsDir);
            const std::optional<QImage> signature =
                loadParishSignature(configuration ? configuration->signaturePath : std::nullopt);
            // A missing font throws from here into the outer handler and ends the run, while a
            // missing logo or signature only changes the page.
            const Theme theme = buildTheme(sources.assetsDir);
            const QString generatedAt = QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"));

            Flow flow;
            flow.format = PageFormat::a5().landscape();
            flow.margins = Insets::only(style.marginLeft, style.marginTop, style.marginRight, style.marginBottom);
            // The heading and the divider are built inside this header, so turning the header off
            // removes them along with the parish data. The footer is set regardless.
            if (style.showHeader) {
                flow.header = [theme, configuration, logo, style, heading = book.heading](const PageInfo &) {
                    QList<NodePtr> parts{parishHeader(theme, configuration, logo), gap(10),
                                         text(heading, TextStyle{theme.bold, style.titleFontSize, Qt::black},
                                              TextOptions{TextAlign::center})};
                    if (style.showDivider)
                        parts << gap(8) << rule(2, Qt::black);
                    return column(parts, CrossAlign::stretch);
                };
                flow.headerGap = 12;
            }
            flow.footer = [theme, generatedAt](const PageInfo &page) { return simpleFooter(theme, page.number, generatedAt); };
            flow.footerGap = 12;
            // The rows are laid out only now, inside the try, so an exception from a table builder
            // also ends in the error state.
            flow.blocks << table(buildTable(theme));
            if (signature)
                flow.blocks << gap(20) << signatureBlock(theme, *signature);

            Document document;
            document.addFlow(std::move(flow));
            const QByteArray bytes = document.toPdf(book.title);

            // One replacement carries this run's own title, subtitle and metadata with its
            // bytes: an overlapping run can never leave its title over these bytes.
            if (!n.state().isPreviewMode) {
                // Preview mode is looked at only after the layout, so the mode in force at this
                // moment decides, not the one at the start. If saving throws, the success update
                // is skipped and the handler below drops the bytes.
                const QString path = n.saveToChosenPlace(bytes, book.baseName);
                n.update({.status = PdfGenerationStatus::success,
                          .pdfBytes = bytes,
                          .generatedFilePath = path,
                          .title = book.title,
                          .subtitle = subtitle,
                          .metadata = metadata,
                          .clearErrorMessage = true});
            } else {
                // Nothing was written to disk, so a path left from an earlier save is cleared and
                // cannot be taken for this book's file.
                n.update({.status = PdfGenerationStatus::success,
                          .pdfBytes = bytes,
                          .title = book.title,
                          .subtitle = book.previewSubtitle,
                          .metadata = metadata,
                          .clearErrorMessage = true,
                          .clearGeneratedFilePath = true});
            }
        } catch (...) {
            const QString message = QStringLiteral("Błąd generowania księgi ") + book.renderNoun + QStringLiteral(": ") +
                                    errorText(std::current_exception());
            qCWarning(lcBooks) << message;
            // Title, subtitle and metadata are written again because another run may have changed
            // them since the start; the message then stands beside the book it belongs to.
            n.update({.status = PdfGenerationStatus::error,
                      .errorMessage = message,
                      .title = book.title,
                      .subtitle = subtitle,
                      .metadata = metadata,
                      .clearBytes = true});
        }
        // Placed after the handler, so the future finishes normally after a failure too. Callers
        // learn how the run ended from the state, not from the future.
        promise->finish();
    });
    return done;
}

// Steps before the rendering: the parish, the register's first list, the rows.
template <typename Record, typename Row>
QFuture<void> startTableBook(PdfGeneratorNotifier &notifier, const RegisterBookSources &sources, const TableBook &book,
                             std::function<QFuture<Result<QList<Record>>>(const QString &)> read,
                             std::function<QFuture<void>(const QList<Row> &)> render)
{
    // The old bytes are dropped before the read starts, so the preview cannot show the previous
    // document under the new title.
    notifier.update({.status = PdfGenerationStatus::generating,
                     .title = book.title,
                     .subtitle = QStringLiteral("Pobieranie danych z bazy..."),
                     .clearBytes = true,
                     .clearErrorMessage = true});
    // Holds a plain reference and is used only before this function returns. The continuation,
    // which runs later, goes through guard.
    const auto failWith = [&notifier](const QString &message) {
        notifier.update({.status = PdfGenerationStatus::error, .errorMessage = message, .clearBytes = true});
    };
    QFuture<Result<QList<Record>>> records;
    try {
        const std::optional<ParishConfiguration> configuration = sources.configuration ? sources.configuration() : std::nullopt;
        if (!configuration) {
            failWith(noConfiguration);
            return QtFuture::makeReadyFuture();
        }
        // Calling an empty std::function would throw bad_function_call; this check gives the
        // message a readable text instead.
        if (!read)
            throw std::runtime_error("brak rejestru");
        // The read may throw before it returns a future. That case is handled right here, while a
        // future that fails later reaches the onFailed handlers below.
        records = read(configuration->id);
    } catch (...) {
        failWith(QStringLiteral("Nieoczekiwany błąd: ") + errorText(std::current_exception()));
        return QtFuture::makeReadyFuture();
    }
    QPointer<PdfGeneratorNotifier> guard(&notifier);
    return records
        .then(&notifier,
              [guard, book, render](const Result<QList<Record>> &result) {
                  if (!guard)
                      return;
                  // A failed read arrives as an error inside Result, not as an exception, so it
                  // needs its own branch beside the onFailed handlers.
                  if (!result) {
                      guard->update({.status = PdfGenerationStatus::error,
                                     .errorMessage = QStringLiteral("Błąd pobierania danych ") + book.registerNoun +
                                                     QStringLiteral(": ") + result.error().message(),
                                     .clearBytes = true});
                      return;
                  }
                  QList<Row> rows;
                  // Deleted records are skipped before numbering, so "Lp." has no gaps: of three
                  // records with the second deleted, the others are printed as 1 and 2.
                  for (const Record &r : register_act_order::sorted(*result))
                      if (!r.isDeleted)
                          rows << Row::fromRecord(r);
                  // Tested after the filter, so a register that holds nothing but deleted records
                  // also ends with this message and not with an empty table.
                  if (rows.isEmpty()) {
                      guard->update({.status = PdfGenerationStatus::error,
                                     .errorMessage = QStringLiteral("Brak danych ") + book.registerNoun +
                                                     QStringLiteral(" w bazie danych"),
                                     .clearBytes = true});
                      return;
                  }
                  // Only the subtitle is set; the status stays at generating until the render step
                  // reports its end.
                  guard->update({.subtitle = countSubtitle(book, rows.size())});
                  render(rows); // not awaited: the rendering reports into the state
              })
        .onFailed(&notifier, [guard](const std::exception &e) {
            // Takes exceptions from the read and from the continuation above. It has to stand
            // before the handler without a parameter, which would otherwise catch these as well
            // and lose their text.
            if (guard)
                guard->update({.status = PdfGenerationStatus::error,
                               .errorMessage = QStringLiteral("Nieoczekiwany błąd: ") + QString::fromUtf8(e.what()),
                               .clearBytes = true});
        })
        .onFailed(&notifier, [guard] {
            if (guard)
                guard->update({.status = PdfGenerationStatus::error,
                               .errorMessage = QStringLiteral("Nieoczekiwany błąd: nieznany błąd"),
                               .clearBytes = true});
        });
}

QString parishAddressLine(const ParishConfiguration &c)
{
    return polish_address::full(c.addressStreet, {}, {}, c.addressPostalCode, c.addressCity);
}

} // namespace

// ---- rows ----

FuneralCertificateData FuneralCertificateData::fromRecord(const funerals::Funeral &f)
{
    // Null notes become empty text, which the table prints as a hyphen through orHyphen.
    return {f.deceasedFirstName, f.deceasedLastName, f.deathDate, f.deathPlace, f.funeralDate, f.notes.value_or(QString())};
}

MarriageCertificateData MarriageCertificateData::fromRecord(const marriages::Marriage &m)
{
    // Null names are replaced by general words, so a record without witnesses prints "Świadek męża
    // / Świadek żony". value_or acts on null only; a stored empty string is passed on as it is.
    return {m.husbandFirstName,
            m.husbandLastName,
            m.wifeFirstName,
            m.wifeLastName,
            m.marriageDate,
            QStringLiteral("Proboszcz"),
            m.priestPerforming.value_or(QStringLiteral("Ks. Proboszcz")),
            m.husbandWitnessName.value_or(QStringLiteral("Świadek męża")),
            m.wifeWitnessName.value_or(QStringLiteral("Świadek żony")),
            m.notes.value_or(QString())};
}

ConfirmationCertificateData ConfirmationCertificateData::fromRecord(const confirmations::Confirmation &c)
{
    return {c.firstName, c.lastName, c.confirmationDate, c.bishopPerforming.value_or(QStringLiteral("Ks. Proboszcz")),
            c.notes.value_or(QString())};
}

RegisterBookSources RegisterBookSources::fromContainer(ProviderContainer &container)
{
    // The closures keep this pointer by value, so the container must outlive every notifier that
    // was given these sources.
    ProviderContainer *c = &container;
    RegisterBookSources s;
    // Looks up the parish on each call and keeps no copy, so a book started after a change of
    // parish reads the new one.
    s.configuration = [c] { return currentParishProvider(*c).state(); };
    s.funerals = [c](const QString &id) { return funerals::funeralRepositoryProvider(*c)->readLocal(id); };
    s.marriages = [c](const QString &id) { return marriages::marriageRepositoryProvider(*c)->readLocal(id); };
    s.confirmations = [c](const QString &id) { return confirmations::confirmationRepositoryProvider(*c)->readLocal(id); };
    s.baptisms = [c](const QString &id) { return baptisms::baptismRepositoryProvider(*c)->readLocal(id); };
    s.assetsDir = assetsRoot();
    // Receives the notifier as an argument and captures nothing, so the sources hold no pointer
    // back to the object that stores them.
    s.baptismsList = [](PdfGeneratorNotifier &n, const BaptismsListData &data) { return n.generateBaptismsListPdf(data); };
    return s;
}

// ---- operations ----

void PdfGeneratorNotifier::setRegisterBookSources(RegisterBookSources sources) { m_bookSources = std::move(sources); }

QFuture<void> PdfGeneratorNotifier::previewFuneralBook()
{
    // Must be set before the book ends: renderTableBook reads this flag to choose between keeping
    // the bytes for preview and saving them. It stays on until disablePreviewMode or a successful
    // confirmPreviewAndSave.
    enablePreviewMode();
    return generateFuneralBookUI();
}

QFuture<void> PdfGeneratorNotifier::generateFuneralBookUI()
{
    // The template arguments are spelled out because a lambda cannot be deduced as the
    // std::function parameter. Capturing this is enough here, since startTableBook calls the
    // render step only after its guard test.
    return startTableBook<funerals::Funeral, FuneralCertificateData>(
        *this, m_bookSources, funeralBook, m_bookSources.funerals,
        [this](const QList<FuneralCertificateData> &rows) { return generateFuneralBook(rows); });
}

QFuture<void> PdfGeneratorNotifier::generateFuneralBook(const QList<FuneralCertificateData> &rows)
{
    // The rows are captured by value: the builder runs later from the queued step, when the
    // caller's list may be gone.
    return renderTableBook(*this, m_bookSources, funeralBook, rows.size(), [rows](const Theme &t) {
        Table table = bookTable(t, {2, 1.5, 1.5, 1.5, 2},
                                {QStringLiteral("Lp."), QStringLiteral("Zmarły"), QStringLiteral("Data zgonu"),
                                 QStringLiteral("Miejsce zgonu"), QStringLiteral("Data pogrzebu"), QStringLiteral("Uwagi")});
        int i = 0;
        // Place of death and notes pass through orHyphen; the name and both dates are printed as
        // they come.
        for (const auto &r : rows)
            addRow(table, t, ++i,
                   {r.deceasedFirstName + QLatin1Char(' ') + r.deceasedLastName, printout_rules::formatDate(r.deathDate),
                    orHyphen(r.deathPlace), printout_rules::formatDate(r.funeralDate), orHyphen(r.notes)});
        return table;
    });
}

QFuture<void> PdfGeneratorNotifier::previewMarriageBook()
{
    enablePreviewMode();
    return generateMarriageBookUI();
}

QFuture<void> PdfGeneratorNotifier::generateMarriageBookUI()
{
    return startTableBook<marriages::Marriage, MarriageCertificateData>(
        *this, m_bookSources, marriageBook, m_bookSources.marriages,
        [this](const QList<MarriageCertificateData> &rows) { return generateMarriageBook(rows); });
}

QFuture<void> PdfGeneratorNotifier::generateMarriageBook(const QList<MarriageCertificateData> &rows)
{
    return renderTableBook(*this, m_bookSources, marriageBook, rows.size(), [rows](const Theme &t) {
        // Five weights for the six headers, with the widest column given to the couple, whose four
        // name parts share one cell.
        Table table = bookTable(t, {2.5, 1.5, 1.5, 2, 1.5},
                                {QStringLiteral("Lp."), QStringLiteral("Małżonkowie"), QStringLiteral("Data ślubu"),
                                 QStringLiteral("Kapłan"), QStringLiteral("Świadkowie"), QStringLiteral("Uwagi")});
        int i = 0;
        // Title and celebrant are joined with a space and then trimmed, so an empty title does not
        // leave a leading space in the cell.
        for (const auto &r : rows)
            addRow(table, t, ++i,
                   {r.husbandFirstName + QLatin1Char(' ') + r.husbandLastName + QStringLiteral(" i ") + r.wifeFirstName +
                        QLatin1Char(' ') + r.wifeLastName,
                    printout_rules::formatDate(r.marriageDate), (r.celebrantTitle + QLatin1Char(' ') + r.celebrant).trimmed(),
                    r.husbandWitness + QStringLiteral(" / ") + r.wifeWitness, orHyphen(r.notes)});
        return table;
    });
}

QFuture<void> PdfGeneratorNotifier::previewConfirmationBook()
{
    enablePreviewMode();
    return generateConfirmationBookUI();
}

QFuture<void> PdfGeneratorNotifier::generateConfirmationBookUI()
{
    return startTableBook<confirmations::Confirmation, ConfirmationCertificateData>(
        *this, m_bookSources, confirmationBook, m_bookSources.confirmations,
        [this](const QList<ConfirmationCertificateData> &rows) { return generateConfirmationBook(rows); });
}

QFuture<void> PdfGeneratorNotifier::generateConfirmationBook(const QList<ConfirmationCertificateData> &rows)
{
    // Uses the same render path as the other two books; only the TableBook texts and this builder
    // differ.
    return renderTableBook(*this, m_bookSources, confirmationBook, rows.size(), [rows](const Theme &t) {
        Table table = bookTable(t, {2, 1.5, 1.5, 2},
                                {QStringLiteral("Lp."), QStringLiteral("Imię i nazwisko"), QStringLiteral("Data bierzmowania"),
                                 QStringLiteral("Biskup"), QStringLiteral("Uwagi")});
        int i = 0;
        // The bishop needs no hyphen for null, since fromRecord has already put "Ks. Proboszcz" in
        // its place.
        for (const auto &r : rows)
            addRow(table, t, ++i,
                   {r.firstName + QLatin1Char(' ') + r.lastName, printout_rules::formatDate(r.confirmationDate), r.bishop,
                    orHyphen(r.notes)});
        return table;
    });
}

QFuture<void> PdfGeneratorNotifier::previewBaptismBook()
{
    enablePreviewMode();
    return generateBaptismBook();
}

QFuture<void> PdfGeneratorNotifier::generateBaptismBook()
{
    // Unlike the table books, this run reports progress: 0.0 here, 0.2 before the read, 0.5 when
    // the records arrive and 0.7 before the list is built. Each end of the run clears it again.
    update({.status = PdfGenerationStatus::generating,
            .title = QStringLiteral("Księga Chrztów"),
            .subtitle = QStringLiteral("Pobieranie danych z bazy..."),
            .progress = 0.0,
            .progressMessage = QStringLiteral("Inicjalizacja..."),
            .clearBytes = true,
            .clearErrorMessage = true});
    // Clears the progress along with the bytes, so no bar stays behind next to an error. It
    // captures this directly; the later uses run in continuations tied to this object as context.
    const auto failWith = [this](const QString &message) {
        update({.status = PdfGenerationStatus::error,
                .errorMessage = message,
                .clearBytes = true,
                .clearProgress = true,
                .clearProgressMessage = true});
    };
    std::optional<ParishConfiguration> configuration;
    QFuture<Result<QList<baptisms::Baptism>>> records;
    try {
        // An unset source is treated like a missing parish and ends with the same message.
        configuration = m_bookSources.configuration ? m_bookSources.configuration() : std::nullopt;
        if (!configuration) {
            failWith(noConfiguration);
            return QtFuture::makeReadyFuture();
        }
        update({.progress = 0.2, .progressMessage = QStringLiteral("Pobieranie danych chrztów...")});
        if (!m_bookSources.baptisms)
            throw std::runtime_error("brak rejestru chrztów");
        records = m_bookSources.baptisms(configuration->id);
    } catch (...) {
        failWith(QStringLiteral("Nieoczekiwany błąd: ") + errorText(std::current_exception()));
        return QtFuture::makeReadyFuture();
    }
    QPointer<PdfGeneratorNotifier> guard(this);
    // Copied out of the local optional because the continuation runs after this function has
    // returned.
    const ParishConfiguration parish = *configuration;
    return records
        .then(this,
              [guard, parish, failWith](const Result<QList<baptisms::Baptism>> &result) {
                  if (!guard)
                      return;
                  PdfGeneratorNotifier &n = *guard;
                  n.update({.progress = 0.5, .progressMessage = QStringLiteral("Przetwarzanie danych...")});
                  // A read error reported through Result ends here; thrown errors go to the
                  // onFailed handlers at the end of the chain.
                  if (!result) {
                      failWith(QStringLiteral("Błąd pobierania danych chrztów: ") + result.error().message());
                      return;
                  }
                  if (result->isEmpty()) {
                      failWith(QStringLiteral("Brak danych chrztów w bazie danych"));
                      return;
                  }
                  n.update({.subtitle = QStringLiteral("Lista %1 chrztów").arg(result->size()),
                            .progress = 0.7,
                            .progressMessage = QStringLiteral("Generowanie PDF...")});
                  BaptismsListData data;
                  // Sorted before it is wrapped, so the list builder receives the acts in register
                  // order and need not know about it.
                  data.baptisms = makeRecordList(register_act_order::sorted(*result));
                  data.parishName = parish.name;
                  data.parishAddress = parishAddressLine(parish);
                  data.parishPhone = parish.phoneNumber;
                  data.parishEmail = parish.email;
                  data.diocese = parish.diocese;
                  QFuture<void> list;
                  // Covers a missing list function and one that throws before it returns a future.
                  // Failures that come later through the future are met by the handler on list.
                  try {
                      if (!n.m_bookSources.baptismsList)
                          throw std::runtime_error("wydruk listy chrztów jest niedostępny");
                      list = n.m_bookSources.baptismsList(n, data);
                  } catch (...) {
                      const QString message = QStringLiteral("Błąd generowania: ") + errorText(std::current_exception());
                      qCWarning(lcBooks) << message;
                      failWith(message);
                      return;
                  }
                  // The list reports its own failures into the state; the progress ends either way.
                  list.then(&n, [guard] {
                          if (guard)
                              guard->update({.clearProgress = true, .clearProgressMessage = true});
                      })
                      .onFailed(&n, [guard] {
                          // Only logs the failure and clears the progress; it writes no error
                          // message, so it does not overwrite the one already recorded in the
                          // state.
                          qCWarning(lcBooks) << "baptisms list failed:" << errorText(std::current_exception());
                          if (guard)
                              guard->update({.clearProgress = true, .clearProgressMessage = true});
                      });
              })
        .onFailed(this, [failWith](const std::exception &e) {
            // Handles what is thrown by the read or by the continuation itself. The handler after
            // it takes exceptions not derived from std::exception, which have no text to show.
            failWith(QStringLiteral("Nieoczekiwany błąd: ") + QString::fromUtf8(e.what()));
        })
        .onFailed(this, [failWith] { failWith(QStringLiteral("Nieoczekiwany błąd: nieznany błąd")); });
}
