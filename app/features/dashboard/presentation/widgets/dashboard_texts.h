#pragma once

#include <QString>

class QWidget;

// The text of the active language: Polish, Italian, otherwise English.
QString dashboardText(const QWidget *context, const char *pl, const char *en, const char *it);

// The dashboard's accent colour.
inline constexpr unsigned dashboardGold = 0xC5A059;

class QColor;

// An icon of the shipped set on a small tinted square (0 padding: the bare icon).
QWidget *dashboardIcon(const QString &name, int size, const QColor &colour, QWidget *parent, int badge = 0);
