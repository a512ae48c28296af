/*
 * Provides two toolbar buttons that open a menu of import, export and scan actions and pass the
 * choice on to callbacks. A press builds a new menu, so language, theme and the undo option are
 * read at that moment, and the menu deletes itself on closing. The first button reports an enum
 * value to a single callback, while the second turns a string value into one of four callbacks.
 * Both take their labels from the same set of texts but arrange the entries in their own order.
 */
#include "kit/presentation/records_data_menu_button.h"

#include "kit/theme/app_theme.h"
#include "kit/widgets/liquid_hover_expand_button.h"
#include "kit/widgets/menu_entry.h"
#include "kit/widgets/popup_placement.h"
#include "kit/widgets/widget_kit.h"

#include <QHBoxLayout>
#include <QMenu>

namespace {
// Runs a callback and drops its future: the menus have no busy state.
template <typename F>
void launch(const F &callback)
{
    // Calling an empty std::function throws, so a callback that was not supplied is skipped.
    // Dropping the QFuture does not cancel the work behind it; it only means that nobody here
    // waits for the end or sees an error.
    if (callback)
        (void)callback();
}
} // namespace

RecordsDataMenuTexts recordsDataMenuTexts(const QWidget *context)
{
    using widget_kit::byLanguage;
    // Filled by position, so the rows must keep the field order of the struct: scan, print,
    // export, import, template, undo. All fields are strings, so two swapped rows would compile
    // and mislabel the entries. Within a row the order is Polish, Italian, English.
    return {byLanguage(context, "Skanuj ze zdjęcia / A4 (OCR)", "Scansiona da foto / A4 (OCR)", "Scan from photo / A4 (OCR)"),
            byLanguage(context, "Drukuj listę (PDF)", "Stampa lista (PDF)", "Print list (PDF)"),
            byLanguage(context, "Eksportuj do CSV", "Esporta in CSV", "Export to CSV"),
            byLanguage(context, "Importuj z CSV", "Importa da CSV", "Import from CSV"),
            byLanguage(context, "Pobierz szablon CSV", "Scarica modello CSV", "Download CSV template"),
            byLanguage(context, "Cofnij ostatni import", "Annulla l'ultima importazione", "Undo last import")};
}

// The callback may be empty; choosing an entry then just closes the menu. An empty tooltip is
// replaced by "PDF/CSV".
RecordsDataMenuButton::RecordsDataMenuButton(OnAction onAction, const QString &tooltip, QWidget *parent)
    : QWidget(parent), m_onAction(std::move(onAction))
{
    setObjectName(QStringLiteral("recordsDataMenuButton"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_button = new LiquidHoverExpandButton(
        {.icon = QStringLiteral("description"),
         .label = widget_kit::byLanguage(parent, QStringLiteral("Księga"), QStringLiteral("Libro"), QStringLiteral("Book")),
         .onPressed =
             [this] {
                 if (!m_button->isVisible())
                     return; // not laid out yet: nothing to place the menu over
                 QMenu *menu = buildMenu();
                 // Each press creates another menu as a child of this widget. Without this
                 // attribute closed menus would pile up until the widget is destroyed. A caller
                 // that uses buildMenu() directly gets a menu without it.
                 menu->setAttribute(Qt::WA_DeleteOnClose);
                 widget_kit::popupMenu(menu, m_button->mapToGlobal(QPoint(6, 6)));
             },
         .tooltip = tooltip.isEmpty() ? QStringLiteral("PDF/CSV") : tooltip});
    layout->addWidget(m_button);
}

QMenu *RecordsDataMenuButton::buildMenu()
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("recordsDataMenu"));
    const SorviaTheme theme = themeOf(this);
    const RecordsDataMenuTexts t = recordsDataMenuTexts(this);
    auto entry = [this, menu](const QString &icon, const QColor &color, const QString &label, RecordsDataMenuAction a) {
        // The handler runs long after this function has returned, so it captures the action by
        // value and not by reference.
        addMenuEntry(menu, {.icon = icon, .iconColor = color, .label = label}, [this, a] {
            if (m_onAction)
                (void)m_onAction(a);
        });
    };
    entry(QStringLiteral("document_scanner"), theme.colors.primary, t.scan, RecordsDataMenuAction::scanOcr);
    menu->addSeparator();
    entry(QStringLiteral("print"), theme.colors.primary, t.printList, RecordsDataMenuAction::printList);
    menu->addSeparator();
    entry(QStringLiteral("download"), theme.colors.primary, t.exportCsv, RecordsDataMenuAction::exportCsv);
    entry(QStringLiteral("upload_file"), theme.colors.primary, t.importCsv, RecordsDataMenuAction::importCsv);
    // Checked while building, so a change of the flag shows in the next menu and not in one that
    // is already open.
    if (m_undoImport)
        entry(QStringLiteral("undo"), theme.colors.primary, t.undoLastImport, RecordsDataMenuAction::undoLastImport);
    menu->addSeparator();
    entry(QStringLiteral("table_chart"), theme.dark ? theme.colors.primary : theme.tokens.coffeeBrown,
          t.downloadTemplate, RecordsDataMenuAction::downloadTemplate);
    return menu;
}

ImportExportMenuButton::ImportExportMenuButton(Action onImportCsv, Action onExportCsv, Action onDownloadTemplate,
                                               Action onScanOcr, const QString &tooltip, QWidget *parent)
    : QWidget(parent), m_importCsv(std::move(onImportCsv)), m_exportCsv(std::move(onExportCsv)),
      m_downloadTemplate(std::move(onDownloadTemplate)), m_scanOcr(std::move(onScanOcr))
{
    setObjectName(QStringLiteral("importExportMenuButton"));
    setToolTip(tooltip);
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_button = new LiquidHoverExpandButton(
        {.icon = QStringLiteral("upload_file"),
         .label = widget_kit::byLanguage(parent, QStringLiteral("Import"), QStringLiteral("Importa"), QStringLiteral("Import")),
         .onPressed =
             [this] {
                 // Built before it is placed, since the popup needs the finished menu; the point
                 // used is the button's lower left corner.
                 QMenu *menu = buildMenu();
                 menu->setAttribute(Qt::WA_DeleteOnClose);
                 widget_kit::popupMenu(menu, m_button->mapToGlobal(QPoint(0, m_button->height())));
             },
         .tooltip = tooltip});
    m_button->setAccessibleName(widget_kit::byLanguage(parent, QStringLiteral("Import / Eksport CSV"),
                                                       QStringLiteral("Importa / Esporta CSV"),
                                                       QStringLiteral("Import / Export CSV")));
    layout->addWidget(m_button);
}

QMenu *ImportExportMenuButton::buildMenu()
{
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("importExportMenu"));
    const SorviaTheme theme = themeOf(this);
    const RecordsDataMenuTexts t = recordsDataMenuTexts(this);
    // The value goes both into the entry and into choose(), so its spelling has to match one of
    // the comparisons there exactly.
    auto entry = [this, menu](const QString &icon, const QColor &color, const QString &label, const QString &value) {
        addMenuEntry(menu, {.icon = icon, .iconColor = color, .label = label, .value = value},
                     [this, value] { choose(value); });
    };
    entry(QStringLiteral("document_scanner"), theme.colors.primary, t.scan, QStringLiteral("scan_ocr"));
    menu->addSeparator();
    entry(QStringLiteral("upload_file"), theme.colors.primary, t.importCsv, QStringLiteral("import_csv"));
    entry(QStringLiteral("download"), theme.colors.primary, t.exportCsv, QStringLiteral("export_csv"));
    menu->addSeparator();
    entry(QStringLiteral("table_chart"), theme.dark ? theme.colors.primary : theme.tokens.coffeeBrown,
          t.downloadTemplate, QStringLiteral("download_template"));
    return menu;
}

// Can be called without opening the menu, and takes the same path as a click on the entry.
void ImportExportMenuButton::choose(const QString &value)
{
    if (value == QLatin1String("scan_ocr"))
        launch(m_scanOcr);
    else if (value == QLatin1String("import_csv"))
        launch(m_importCsv);
    else if (value == QLatin1String("export_csv"))
        launch(m_exportCsv);
    else if (value == QLatin1String("download_template"))
        launch(m_downloadTemplate);
}
