#pragma once

#include "kit/presentation/records_actions.h"

#include <QFuture>
#include <QWidget>

#include <functional>

class LiquidHoverExpandButton;
class QMenu;

// The register book button of the toolbar ("Księga"): scan, print the list, CSV export and
// import, and the CSV template. It only reports the choice.
class RecordsDataMenuButton : public QWidget {
    Q_OBJECT
public:
    using OnAction = std::function<QFuture<void>(RecordsDataMenuAction)>;

    explicit RecordsDataMenuButton(OnAction onAction, const QString &tooltip = QStringLiteral("PDF/CSV"),
                                   QWidget *parent = nullptr);

    LiquidHoverExpandButton *button() const { return m_button; }
    // The menu as it opens (entries in display order, with dividers).
    QMenu *buildMenu();
    // Adds "Cofnij ostatni import" after the CSV import (registers that journal their imports).
    void setUndoImportOffered(bool offered) { m_undoImport = offered; }

private:
    OnAction m_onAction;
    LiquidHoverExpandButton *m_button;
    bool m_undoImport = false;
};

// The CSV and scan menu of the Mass-intentions calendar; reports string choices.
class ImportExportMenuButton : public QWidget {
    Q_OBJECT
public:
    using Action = std::function<QFuture<void>()>;

    ImportExportMenuButton(Action onImportCsv, Action onExportCsv, Action onDownloadTemplate, Action onScanOcr,
                           const QString &tooltip, QWidget *parent = nullptr);

    LiquidHoverExpandButton *button() const { return m_button; }
    QMenu *buildMenu();
    // Runs the callback of an entry value ("scan_ocr", "import_csv", "export_csv",
    // "download_template"); any other value does nothing.
    void choose(const QString &value);

private:
    Action m_importCsv, m_exportCsv, m_downloadTemplate, m_scanOcr;
    LiquidHoverExpandButton *m_button;
};

// The texts of the book menu entries in the interface language, in menu order.
struct RecordsDataMenuTexts {
    QString scan, printList, exportCsv, importCsv, downloadTemplate, undoLastImport;
};
RecordsDataMenuTexts recordsDataMenuTexts(const QWidget *context);
