#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A one-page list of any register: the caller has already turned its records into texts.
struct SacramentListData {
    QString title;
    QString subtitle;
    QStringList headers;
    QList<QStringList> rows;
    QString parishName; // empty when the caller has none
    QString parishAddress;
    std::optional<QString> signaturePath; // carried; the list leaves the signature place blank

    bool operator==(const SacramentListData &) const = default;
};
