#pragma once

#include <QPixmap>

class QVBoxLayout;
#include <QString>

class QWidget;
struct SorviaTheme;

// The look of the sign-in, sign-up and second-factor pages: cards, field labels and
// messages, error and success boxes, in the colours of the installed theme.
QString authPageStyleSheet(const SorviaTheme &theme);

// A rounded card with a soft shadow, holding the page's form, centred in a full-width row.
QWidget *makeAuthCard(QWidget *content, int maximumWidth, int padding = 32);

// A thin line with a caption in its middle ("LUB ZALOGUJ SIĘ PRZEZ").
QWidget *makeCaptionDivider(const QString &caption);

// The letter G of the Google button.
QPixmap googleMark(int size, qreal devicePixelRatio = 1.0);

// Lays `host` out as a scrolling page around one card at most `maximumWidth` wide (centred
// on the page, or at its top) and gives back the card's column for the page's content.
QVBoxLayout *addCardPage(QWidget *host, int maximumWidth, int spacing, bool centred = true, int padding = 32);
