#pragma once

#include "base/utils/safe_pdf_font_helper.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTransform>

#include <variant>
#include <vector>

namespace pdf {

// What a laid-out document draws, page by page, in points from the page's top left corner.
// The PDF is painted from it, and tests read it: PDF bytes carry a creation time.

struct TextRun {
    QString text;
    PdfFont font; // family and faces; `italic` set where the text is slanted
    qreal size = 10;
    QColor color = Qt::black;
    qreal letterSpacing = 0;
    QPointF origin; // start of the baseline
    qreal width = 0;
    qreal ascent = 0;
    qreal descent = 0;
    qreal opacity = 1;
    QTransform transform; // applied around the page origin, in points

    QRectF bounds() const { return QRectF(origin.x(), origin.y() - ascent, width, ascent + descent); }
    bool operator==(const TextRun &) const = default;
};

struct Shape {
    enum class Kind { rect, ellipse, line };
    Kind kind = Kind::rect;
    QRectF rect; // a line runs from topLeft to bottomRight
    QColor fill; // invalid: not filled
    QColor stroke; // invalid: no outline
    qreal strokeWidth = 0;
    qreal radius = 0;
    QList<qreal> dash; // on, off lengths in points; empty: solid
    qreal opacity = 1;
    QTransform transform;
    bool operator==(const Shape &) const = default;
};

struct ImageDraw {
    QRectF rect;
    QImage image;
    qreal opacity = 1;
    QTransform transform;
    bool operator==(const ImageDraw &) const = default;
};

using Item = std::variant<TextRun, Shape, ImageDraw>;

struct DisplayPage {
    QSizeF size;
    std::vector<Item> items;

    QList<TextRun> texts() const;
    QList<Shape> shapes() const;
    QList<ImageDraw> images() const;
    // The runs' texts in drawing order, one per line.
    QStringList lines() const;
    // The first run whose text contains the needle, or nothing.
    const TextRun *find(const QString &needle) const;
    bool operator==(const DisplayPage &) const = default;
};

struct DisplayList {
    QList<DisplayPage> pages;

    QStringList lines() const;
    const TextRun *find(const QString &needle) const;
    bool operator==(const DisplayList &) const = default;
};

} // namespace pdf
