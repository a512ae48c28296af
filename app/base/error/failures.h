#pragma once

#include <QHashFunctions>
#include <QString>
#include <expected>
#include <variant>

// Failures travel as values from repositories up to the notifiers.
enum class FailureKind {
    ServerFailure,
    CacheFailure,
    DatabaseFailure,
    LocalFailure,
    UnknownFailure,
    ValidationFailure,
    PdfGenerationFailure,
};

class Failure {
public:
    Failure() = default;
    Failure(FailureKind kind, QString message) : m_kind(kind), m_message(std::move(message)) {}

    FailureKind kind() const { return m_kind; }
    const QString &message() const { return m_message; }

    // The text form names the kind alone; callers that need the message read message().
    QString toString() const;

    bool operator==(const Failure &) const = default;

private:
    FailureKind m_kind = FailureKind::UnknownFailure;
    QString m_message;
};

inline size_t qHash(const Failure &f, size_t seed = 0)
{
    return qHashMulti(seed, static_cast<int>(f.kind()), f.message());
}

inline Failure ServerFailure(QString m = {}) { return {FailureKind::ServerFailure, std::move(m)}; }
inline Failure CacheFailure(QString m = {}) { return {FailureKind::CacheFailure, std::move(m)}; }
inline Failure DatabaseFailure(QString m = {}) { return {FailureKind::DatabaseFailure, std::move(m)}; }
inline Failure LocalFailure(QString m = {}) { return {FailureKind::LocalFailure, std::move(m)}; }
inline Failure UnknownFailure(QString m = {}) { return {FailureKind::UnknownFailure, std::move(m)}; }
inline Failure ValidationFailure(QString m = {}) { return {FailureKind::ValidationFailure, std::move(m)}; }
// A document of the printouts could not be composed; the message names the document.
inline Failure PdfGenerationFailure(QString m = {}) { return {FailureKind::PdfGenerationFailure, std::move(m)}; }

QString failureKindName(FailureKind kind);

// Either<Failure, T> of the layered features.
template <typename T>
using Result = std::expected<T, Failure>;

using Unit = std::monostate;

inline std::unexpected<Failure> fail(Failure f) { return std::unexpected<Failure>(std::move(f)); }

// The argument of a use case that needs no input.
struct NoParams {
    bool operator==(const NoParams &) const = default;
};
