/*
 * Models the generation and preview of one PDF as a plain value: copyWith turns a state and a
 * Patch into a new state, and the defaulted comparison goes member by member. A separate exception
 * type carries a failure's bare message beside the prefixed text for what().
 */
#pragma once

#include "features/printouts/domain/pdf_style.h"

#include <QByteArray>
#include <QString>
#include <QVariantMap>

#include <optional>
#include <stdexcept>

enum class PdfGenerationStatus { idle, generating, success, error };

// The PDF being previewed, as every screen sees it. Replaced whole on every change.
struct PdfGeneratorState {
    PdfGenerationStatus status = PdfGenerationStatus::idle;
    // No value means no document is held, which the preview page answers with its empty card; an
    // empty array still counts as held.
    std::optional<QByteArray> pdfBytes;
    std::optional<QString> errorMessage;
    PdfStyle selectedStyle = PdfStyle::modern();
    std::optional<QString> generatedFilePath;
    std::optional<QString> title;
    std::optional<QString> subtitle;
    // "generatedAt" with "recordsCount" or "type", set by the holder's own builders.
    std::optional<QVariantMap> metadata;
    std::optional<double> progress;
    std::optional<QString> progressMessage;
    bool isPreviewMode = false;
    QString documentLanguage = QStringLiteral("pl");
    bool isSacramentDocument = false;

    // Unset members keep their value; a clearing flag empties its field and wins over a value.
    struct Patch {
        std::optional<PdfGenerationStatus> status = {};
        std::optional<QByteArray> pdfBytes = {};
        std::optional<QString> errorMessage = {};
        std::optional<PdfStyle> selectedStyle = {};
        std::optional<QString> generatedFilePath = {};
        std::optional<QString> title = {};
        std::optional<QString> subtitle = {};
        std::optional<QVariantMap> metadata = {};
        // Tested for presence, not for its value, so 0.0 is written like any other progress; false
        // in the optional bools below works the same way.
        std::optional<double> progress = {};
        std::optional<QString> progressMessage = {};
        std::optional<bool> isPreviewMode = {};
        std::optional<QString> documentLanguage = {};
        std::optional<bool> isSacramentDocument = {};
        // An unset optional already means "keep", so emptying needs its own flag. Title, subtitle
        // and metadata have none: a patch can replace them but not unset them.
        bool clearBytes = false;
        bool clearErrorMessage = false;
        bool clearGeneratedFilePath = false;
        bool clearProgress = false;
        bool clearProgressMessage = false;
    };

    PdfGeneratorState copyWith(const Patch &patch) const;
    bool operator==(const PdfGeneratorState &) const = default;
};

class PdfGeneratorException : public std::runtime_error {
public:
    explicit PdfGeneratorException(const QString &message)
        : std::runtime_error(QStringLiteral("PdfGeneratorException: %1").arg(message).toStdString()), m_message(message)
    {
    }
    const QString &message() const { return m_message; }
    QString toString() const { return QStringLiteral("PdfGeneratorException: ") + m_message; }

private:
    QString m_message;
};
