/*
 * Gives each failure kind its fixed text name, which is also the whole text form of a Failure.
 */
#include "base/error/failures.h"

QString failureKindName(FailureKind kind)
{
    switch (kind) {
    case FailureKind::ServerFailure: return QStringLiteral("ServerFailure");
    case FailureKind::CacheFailure: return QStringLiteral("CacheFailure");
    case FailureKind::DatabaseFailure: return QStringLiteral("DatabaseFailure");
    case FailureKind::LocalFailure: return QStringLiteral("LocalFailure");
    case FailureKind::UnknownFailure: return QStringLiteral("UnknownFailure");
    case FailureKind::ValidationFailure: return QStringLiteral("ValidationFailure");
    case FailureKind::PdfGenerationFailure: return QStringLiteral("PdfGenerationFailure");
    }
    // Reached only by a value outside the enumerators, such as one made by a cast. Without a
    // default label, compilers can warn when a new kind has no case.
    return QStringLiteral("UnknownFailure");
}

QString Failure::toString() const { return failureKindName(m_kind); }
