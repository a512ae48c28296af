#pragma once

#include <QDateTime>
#include <QFuture>
#include <QString>

#include <optional>

class ProviderContainer;
class QWidget;

namespace parishioner {

// Replaces the current location.
void goTo(ProviderContainer &container, const QString &location);
// Back to the page below, else home.
void goBack(ProviderContainer &container);
// The office's intention form for today at 18:00; the booked description, or none.
QFuture<std::optional<QString>> orderIntention(ProviderContainer &container, QWidget *context);
// "poniedziałek, 3 marca 2025" in Polish (the month in the genitive), else the language's form.
QString longDate(const QDateTime &when, const QString &language = QStringLiteral("pl"));

} // namespace parishioner
