#pragma once

#include <QDate>
#include <QString>

#include <optional>

// What the first communion memento prints; filled from a register record or typed by hand.
struct FirstCommunionData {
    QString fullName;
    QDate communionDate;
    QString parishName;
    std::optional<QString> celebrantName;
    std::optional<QString> baptismParish;
    std::optional<QDate> baptismDate;

    bool operator==(const FirstCommunionData &) const = default;
};
