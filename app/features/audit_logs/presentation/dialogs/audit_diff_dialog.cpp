/*
 * Shows one journal entry as a table of field labels with the value before and after, tinting the
 * rows that changed. The static rows() parses both value texts, merges their keys and formats each
 * side, and the constructor turns its result into a grid of labels. When there are no rows the
 * constructor shows emptyText() instead and builds no grid. The view is filled once, in its
 * constructor, and show() wraps it in a dialog.
 */
#include "features/audit_logs/presentation/dialogs/audit_diff_dialog.h"

#include "kit/theme/app_theme.h"
#include "core/utils/audit_field_translator.h"
#include "kit/widgets/app_dialog.h"
#include "kit/widgets/modal_dialog_host.h"

#include <QGridLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace audit {

namespace {

// Lists and objects count as changed whatever they hold.
bool differs(const db::JsonValue &a, const db::JsonValue &b)
{
    // Two identical lists still give true here, so a row holding a list or an object is
    // highlighted even when both sides read the same.
    if (a.isArray() || a.isObject() || b.isArray() || b.isObject())
        return true;
    // Numbers are compared as doubles, so 5 and 5.0 count as the same value whatever form each was
    // stored in.
    if (a.isNumber() && b.isNumber())
        return a.toDouble() != b.toDouble();
    return !(a == b);
}

// An entry without a record id shows "-" in its place, so the line keeps its three parts.
QString entryLine(const AuditLogEntry &e)
{
    return e.tableLabel() + QStringLiteral(" • ID: ") + e.recordId.value_or(QStringLiteral("-")) + QStringLiteral(" • ")
        + e.createdAt.toQDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

} // namespace

QList<AuditDiffView::Row> AuditDiffView::rows(const AuditLogEntry &entry)
{
    // A side that is missing or does not parse becomes an empty map, so an entry with only new
    // values still gets a row for each new key.
    const db::JsonObject oldMap = entry.oldValues().value_or(db::JsonObject());
    const db::JsonObject newMap = entry.newValues().value_or(db::JsonObject());
    QStringList keys = oldMap.keys();
    // Old {a, b} and new {b, c} give the rows a, b, c: b is skipped here because the old map
    // already brought it in.
    for (const QString &key : newMap.keys())
        if (!oldMap.contains(key))
            keys << key;
    QList<Row> rows;
    for (const QString &key : keys) {
        const db::JsonValue before = oldMap.value(key);
        const db::JsonValue after = newMap.value(key);
        rows << Row{key, AuditFieldTranslator::translate(key), AuditFieldTranslator::formatField(key, before),
                    AuditFieldTranslator::formatField(key, after), differs(before, after)};
    }
    return rows;
}

// There are two ways to have no rows. With neither text stored, a fixed sentence says so;
// otherwise the stored texts are shown as they are, with "-" for an absent one. A stored "[1,2]"
// is not an object and gives no rows, so it appears here unparsed, and so does an empty "{}".
QString AuditDiffView::emptyText(const AuditLogEntry &entry)
{
    if (!entry.oldValuesRaw && !entry.newValuesRaw)
        return QStringLiteral("Brak zarejestrowanych szczegółów wartości dla tego wpisu.");
    return QStringLiteral("Stare wartości: ") + entry.oldValuesRaw.value_or(QStringLiteral("-"))
        + QStringLiteral("\n\nNowe wartości: ") + entry.newValuesRaw.value_or(QStringLiteral("-"));
}

AuditDiffView::AuditDiffView(const AuditLogEntry &entry, QWidget *parent) : QWidget(parent), m_rows(rows(entry))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *line = new QLabel(entryLine(entry));
    line->setObjectName(QStringLiteral("AuditDiffEntryLine"));
    line->setStyleSheet(QStringLiteral("color: gray;"));
    layout->addWidget(line);
    // The empty view ends here, so it has no scroll area or grid; the entry line above is shared
    // by both forms.
    if (m_rows.isEmpty()) {
        auto *text = new QLabel(emptyText(entry));
        text->setObjectName(QStringLiteral("AuditDiffEmpty"));
        text->setAlignment(Qt::AlignCenter);
        text->setWordWrap(true);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(text, 1);
        return;
    }
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *body = new QWidget;
    auto *grid = new QGridLayout(body);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(0);
    int r = 0;
    for (const Row &row : m_rows) {
        const QString background = row.changed ? QStringLiteral("background: rgba(255, 193, 7, 0.12);") : QString();
        // The lambda captures by reference and is called only within this pass of the loop, while
        // background is still alive.
        auto cell = [&](const QString &text, const QString &style) {
            auto *label = new QLabel(text);
            label->setWordWrap(true);
            label->setTextInteractionFlags(Qt::TextSelectableByMouse);
            // Both values go into one arg() call, which fills %1 and %2 together. The border sits
            // on each cell, and the zero vertical spacing joins the cells into one continuous line
            // across the row.
            label->setStyleSheet(QStringLiteral("QLabel { padding: 8px 4px; border-bottom: 1px solid rgba(128,128,128,0.2); %1 %2 }")
                                     .arg(background, style));
            return label;
        };
        grid->addWidget(cell(row.label, row.changed ? QStringLiteral("font-weight: bold;") : QString()), r, 0);
        grid->addWidget(cell(row.oldText, row.changed ? QStringLiteral("color: #C62828;") : QStringLiteral("color: gray;")), r, 1);
        grid->addWidget(cell(QStringLiteral("→"), QString()), r, 2);
        grid->addWidget(cell(row.newText, row.changed ? QStringLiteral("color: #2E7D32; font-weight: bold;")
                                                      : QStringLiteral("color: gray;")),
                        r, 3);
        ++r;
    }
    // The two value columns share the spare width equally, while the label and arrow columns get
    // none of it.
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    // After the loop r is the first unused row. Giving it the stretch keeps a short table at the
    // top instead of spreading its rows over the full height.
    grid->setRowStretch(r, 1);
    scroll->setWidget(body);
    layout->addWidget(scroll, 1);
}

// The future finishes when the modal does; the dialog's result is dropped because the view only
// displays.
QFuture<void> AuditDiffView::show(QWidget *context, const AuditLogEntry &entry)
{
    auto *frame = new AppDialog(QStringLiteral("Porównanie zmian (Diff) • ") + entry.actionLabel(),
                                new AuditDiffView(entry), {}, 750, 550);
    return showModal(context, frame).then([](const std::any &) {});
}

} // namespace audit
