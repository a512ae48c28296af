#pragma once

#include <QList>
#include <QPair>
#include <QString>

namespace intentions {

// The traditional formulas an intention text can be rewritten into.
struct LiturgicalFormula {
    static inline const QString forDeceased = QStringLiteral("za_zmarlego");
    static inline const QString thanksgiving = QStringLiteral("dziekczynna");
    static inline const QString health = QStringLiteral("zdrowie");
    static inline const QString jubilee = QStringLiteral("jubileusz");

    // (kind, label) in the picker's order; the first is the initial kind.
    static const QList<QPair<QString, QString>> &kinds();
    static QString generate(const QString &text, const QString &kind);
};

} // namespace intentions
