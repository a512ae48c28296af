#pragma once

#include "base/utils/safe_pdf_font_helper.h"
#include "features/printouts/domain/pdf_style.h"
#include "features/printouts/domain/printout_input_records.h"

#include <QByteArray>
#include <QFuture>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <stdexcept>

// What the printouts' data source throws; the message names the document.
class PdfGenerationException : public std::runtime_error {
public:
    explicit PdfGenerationException(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message)
    {
    }
    const QString &message() const { return m_message; }
    QString toString() const { return QStringLiteral("Błąd generowania PDF: ") + m_message; }

private:
    QString m_message;
};

// The PDF bytes of each document, or a PdfGenerationException.
class PdfGeneratorDataSource {
public:
    virtual ~PdfGeneratorDataSource() = default;
    virtual QFuture<QByteArray> generateBaptismsBook(const BaptismsListData &data, const PdfStyle &style) = 0;
    virtual QFuture<QByteArray> generateMarriagesBook(const MarriagesListData &data, const PdfStyle &style) = 0;
    virtual QFuture<QByteArray> generateFuneralsBook(const FuneralsListData &data, const PdfStyle &style) = 0;
    virtual QFuture<QByteArray> generateFamilyCard(const QVariantMap &family, const PdfStyle &style) = 0;
    virtual QFuture<QByteArray> generateSacramentListPdf(const SacramentListData &data) = 0;
};

// What a book's worker receives: copied values only, no provider, database or cached font.
template <typename ListData>
struct BookWorkerParams {
    ListData data;
    PdfStyle style;
    QByteArray regularFont;
    QByteArray boldFont;
    QString webAddress; // the footer's, read on the calling thread (settings are not thread-safe)
};
using BaptismsBookParams = BookWorkerParams<BaptismsListData>;
using MarriagesBookParams = BookWorkerParams<MarriagesListData>;
using FuneralsBookParams = BookWorkerParams<FuneralsListData>;

class PdfGeneratorDataSourceImpl;

// The functions a book's worker runs, and the two generators that compose on the calling
// thread. The books default to the register book generators.
struct PdfDocumentComposers {
    std::function<QByteArray(const BaptismsBookParams &)> baptismsBook;
    std::function<QByteArray(const MarriagesBookParams &)> marriagesBook;
    std::function<QByteArray(const FuneralsBookParams &)> funeralsBook;
    std::function<QFuture<QByteArray>(PdfGeneratorDataSourceImpl &, const QVariantMap &family, const PdfStyle &,
                                      const PdfFont &regular, const PdfFont &bold)>
        familyCard;
    std::function<QFuture<QByteArray>(PdfGeneratorDataSourceImpl &, const SacramentListData &, const PdfFont &regular,
                                      const PdfFont &bold)>
        sacramentList;

    static PdfDocumentComposers registerBooks();
};

class PdfGeneratorDataSourceImpl : public PdfGeneratorDataSource {
public:
    // Font files are read below assetsDir ("fonts/…").
    explicit PdfGeneratorDataSourceImpl(QString assetsDir, PdfDocumentComposers composers = PdfDocumentComposers::registerBooks());

    QFuture<QByteArray> generateBaptismsBook(const BaptismsListData &data, const PdfStyle &style) override;
    QFuture<QByteArray> generateMarriagesBook(const MarriagesListData &data, const PdfStyle &style) override;
    QFuture<QByteArray> generateFuneralsBook(const FuneralsListData &data, const PdfStyle &style) override;
    QFuture<QByteArray> generateFamilyCard(const QVariantMap &family, const PdfStyle &style) override;
    QFuture<QByteArray> generateSacramentListPdf(const SacramentListData &data) override;

    // The shared rules, for the generators that hold this source.
    QColor hexToColor(const QString &text) const { return printout_rules::hexToColor(text); }
    QString formatDate(const QDate &date) const { return printout_rules::formatDate(date); }

    // Installs the calling-thread generators (the program does it once at start).
    void setFamilyCardComposer(decltype(PdfDocumentComposers::familyCard) composer);
    void setSacramentListComposer(decltype(PdfDocumentComposers::sacramentList) composer);

private:
    void ensureFonts();
    QByteArray readFontFile(const QString &relative) const;
    template <typename ListData>
    QFuture<QByteArray> runBook(const ListData &data, const QString &errorPrefix,
                                std::function<QByteArray(const BookWorkerParams<ListData> &)> worker);

    QString m_assetsDir;
    PdfDocumentComposers m_composers;
    std::optional<PdfFont> m_regular;
    std::optional<PdfFont> m_bold;
};
