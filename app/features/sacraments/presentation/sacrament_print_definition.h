#pragma once

#include <QFuture>
#include <QList>
#include <QString>

#include <functional>

class QWidget;

// One printable document for records of a register (a certificate, a card, a list).
template <typename T>
struct SacramentPrintDefinition {
    QString id; // e.g. "baptism_certificate"
    QString title;
    QString icon; // name in the icon set
    std::function<QWidget *()> iconView = {}; // a ready-made mark shown instead of the icon
    QString description;
    std::function<QFuture<void>(const QList<T> &)> generate = {};
};

// What the chooser shows of a definition, whatever its record type.
struct PrintChoice {
    QString title;
    QString icon;
    std::function<QWidget *()> iconView;
    QString description;
};
