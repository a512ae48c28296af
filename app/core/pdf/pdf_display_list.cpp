/*
 * Reads a laid-out document back by kind of item or by text, walking items in drawing order and
 * pages in page order; `itemsOf` collects copies, while both `find` methods point into the list
 * itself.
 */
#include "core/pdf/pdf_display_list.h"

namespace pdf {

namespace {
template <typename T>
QList<T> itemsOf(const std::vector<Item> &items)
{
    QList<T> out;
    for (const Item &item : items)
        if (const auto *t = std::get_if<T>(&item))
            out << *t;
    return out;
}
} // namespace

QList<TextRun> DisplayPage::texts() const { return itemsOf<TextRun>(items); }
QList<Shape> DisplayPage::shapes() const { return itemsOf<Shape>(items); }
QList<ImageDraw> DisplayPage::images() const { return itemsOf<ImageDraw>(items); }

QStringList DisplayPage::lines() const
{
    QStringList out;
    for (const Item &item : items)
        if (const auto *t = std::get_if<TextRun>(&item))
            out << t->text;
    return out;
}

// The result points into `items`, so it holds only until that vector is changed or destroyed. An
// empty needle matches the page's first run.
const TextRun *DisplayPage::find(const QString &needle) const
{
    for (const Item &item : items)
        if (const auto *t = std::get_if<TextRun>(&item); t && t->text.contains(needle))
            return t;
    return nullptr;
}

QStringList DisplayList::lines() const
{
    QStringList out;
    for (const DisplayPage &p : pages)
        out << p.lines();
    return out;
}

const TextRun *DisplayList::find(const QString &needle) const
{
    for (const DisplayPage &p : pages)
        if (const TextRun *t = p.find(needle))
            return t;
    return nullptr;
}

} // namespace pdf
