#pragma once

#include "base/providers/provider_container.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QString>

#include <functional>

class AppDialog;
class QLabel;
class QPushButton;
class QWidget;

// Small pieces the hub's panels share.
namespace marketing::ui {

inline QColor green() { return QColor(0xFF10B981); }
inline QColor darkGreen() { return QColor(0xFF047857); }
inline QColor violet() { return QColor(0xFF6B46C1); }

enum class Tone { plain, success, failure, primary };
// A floating message of the hub; success is green #10B981, failure the theme's error colour.
void notify(ProviderContainer &container, const QWidget *context, const QString &text, Tone tone = Tone::plain);

// A label showing its text as written (never as rich text).
QLabel *plain(const QString &text, int pixelSize = 13, QFont::Weight weight = QFont::Normal, const QColor &color = {},
              bool wrap = true);
// A rounded chip; `selected` fills it with the primary colour.
QPushButton *chip(const QString &text, bool selected = false);
void styleChip(QPushButton *chip, bool selected);
QPushButton *button(const QString &text, const QString &icon, bool filled, const QColor &fill = {});

// Opens the dialog frame over the context's window without waiting for it.
AppDialog *openDialog(QWidget *context, const QString &title, QWidget *content, const QList<QWidget *> &actions,
                      const QString &objectName, int width = 520);
// Closes the dialog that shows `inside`.
void closeDialogOf(QWidget *inside);

// An icon of the application's set in that colour.
QWidget *icon(const QString &name, int size, const QColor &color);

// The icon of a template's icon name in the application's set; "description" for any other.
QString templateIcon(const QString &iconName);

} // namespace marketing::ui
