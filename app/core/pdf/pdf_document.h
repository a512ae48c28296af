#pragma once

#include "core/pdf/pdf_display_list.h"
#include "core/pdf/pdf_layout.h"

#include <QByteArray>
#include <QList>
#include <QSizeF>
#include <QString>

#include <functional>
#include <variant>

namespace pdf {

// Paper sizes in points.
struct PageFormat {
    QSizeF size;

    static PageFormat a4() { return {{mm(210), mm(297)}}; }
    static PageFormat a5() { return {{mm(148), mm(210)}}; }
    static PageFormat a6() { return {{mm(105), mm(148)}}; }
    static PageFormat millimetres(qreal w, qreal h) { return {{mm(w), mm(h)}}; }
    PageFormat landscape() const { return {{std::max(size.width(), size.height()), std::min(size.width(), size.height())}}; }
    PageFormat portrait() const { return {{std::min(size.width(), size.height()), std::max(size.width(), size.height())}}; }
};

struct PageInfo {
    int number = 1; // 1-based, over the whole document
    int count = 1;
};

using PageBuilder = std::function<NodePtr(const PageInfo &)>;

// Content that runs over as many pages as it needs. It breaks between blocks and between the
// rows of a table (a table block's header row repeats when the table asks for it); a block
// taller than a page is placed alone and cut at the page's bottom.
struct Flow {
    PageFormat format = PageFormat::a4();
    Insets margins = Insets::all(mm(20));
    PageBuilder header; // above the blocks on every page, may be empty
    PageBuilder footer; // at the bottom of every page
    qreal headerGap = 0; // between the header and the blocks
    qreal footerGap = 0;
    QList<NodePtr> blocks; // stretched to the page's width
};

// One page whose content takes exactly the area inside the margins: a spacer in it pushes
// what follows to the bottom.
struct FixedPage {
    PageFormat format = PageFormat::a4();
    Insets margins = Insets::all(mm(20));
    PageBuilder content;
};

struct LayoutCache;

class Document {
public:
    void addPage(const PageFormat &format, const Insets &margins, NodePtr content);
    void addPage(FixedPage page) { m_parts.push_back(std::move(page)); }
    void addFlow(Flow flow) { m_parts.push_back(std::move(flow)); }

    // Lays everything out. Page counts are known only once the pages are: the layout runs
    // again with the count of the previous run until the two agree.
    DisplayList layout() const;

    // Lays out and paints into PDF bytes, page by page: each page's drawing is written and
    // let go before the next one is laid out.
    QByteArray toPdf(const QString &title = {}) const;
    static QByteArray render(const DisplayList &list, const QString &title = {});

private:
    using PageSink = std::function<void(DisplayPage &)>;
    // With a sink, every finished page goes to it and keeps only its size in the list.
    DisplayList layoutOnce(int pageCount, LayoutCache &cache, bool paint, const PageSink &sink = {}) const;
    int settledPageCount(LayoutCache &cache) const;

    std::vector<std::variant<FixedPage, Flow>> m_parts;
};

} // namespace pdf
