/*
 * Runs a two-tab dialog that fetches a parish's data as JSON text to copy, or sends pasted JSON
 * back to the backend. The constructor builds both tabs once; from then on the methods change the
 * state members (mode, busy, success, status, dump, counts) and call refresh(), which maps them
 * onto the widgets. A transfer sets busy, calls the service and ends in a success or an error
 * handler, each of which clears busy again. After a success the action button disappears, and the
 * close button reports true instead of false.
 */
#include "features/superadmin/presentation/dialogs/parish_data_transfer_dialog.h"

#include "base/platform/clipboard.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/ui/snack_bar.h"
#include "features/superadmin/presentation/providers/superadmin_providers.h"
#include "features/superadmin/presentation/widgets/console_parts.h"

#include <QCheckBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace console;

namespace {

// The dump as JSON indented by two spaces (Qt indents by four; string values never hold a raw
// line break, so every line's leading blanks are indentation).
QString twoSpaceJson(const QJsonObject &object)
{
    // toJson ends its output with a line break, so the split yields an empty last entry. It passes
    // through the loop unchanged, and the join puts the final line break back.
    QStringList lines = QString::fromUtf8(QJsonDocument(object).toJson(QJsonDocument::Indented)).split(QLatin1Char('\n'));
    for (QString &line : lines) {
        qsizetype blanks = 0;
        while (blanks < line.size() && line.at(blanks) == QLatin1Char(' '))
            ++blanks;
        // Half of the blanks go: a line nested two levels deep has 8, so 8 - 8 / 2 = 4 are removed
        // and 4 stay. A top-level brace has 0 and loses none.
        line.remove(0, blanks - blanks / 2);
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

// Creates the widgets and connects them, leaving texts and visibility that depend on the state to
// the refresh() call at the end. The body reads m_parish, since the parish argument has already
// been moved from.
ParishDataTransferDialog::ParishDataTransferDialog(ProviderContainer &container, SuperadminParishOverview parish,
                                                   QWidget *parent)
    : QWidget(parent), m_container(container), m_parish(std::move(parish))
{
    setObjectName(QStringLiteral("parishDataTransferDialog"));
    // 540 pixels of content plus the left and right margins of 24 each, 588 in all.
    setFixedWidth(540 + 48);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 20);
    column->setSpacing(12);
    // Widgets put into this nested layout get their parent when the layout is added to the column,
    // which is also what makes the dialog own them.
    auto *head = new QHBoxLayout;
    m_icon = new QLabel;
    head->addWidget(m_icon);
    auto *titles = new QVBoxLayout;
    m_title = label({}, 18, true);
    titles->addWidget(m_title);
    auto *name = colouredLabel(m_parish.parishName, grey, 12);
    name->setMaximumWidth(480);
    titles->addWidget(name);
    head->addLayout(titles, 1);
    column->addLayout(head);

    auto *switcher = new QHBoxLayout;
    switcher->setSpacing(0);
    m_exportTab = new QPushButton(QStringLiteral("Eksport"));
    m_importTab = new QPushButton(QStringLiteral("Import"));
    connect(m_exportTab, &QPushButton::clicked, this, [this] { setMode(TransferMode::exportData); });
    connect(m_importTab, &QPushButton::clicked, this, [this] { setMode(TransferMode::importData); });
    switcher->addWidget(m_exportTab, 1);
    switcher->addWidget(m_importTab, 1);
    column->addLayout(switcher);

    // Both parts sit in the same column, and refresh() shows one and hides the other, so text
    // pasted for an import survives a switch of tabs.
    m_exportPart = new QWidget;
    auto *ec = new QVBoxLayout(m_exportPart);
    ec->setContentsMargins(0, 0, 0, 0);
    ec->addWidget(label(QStringLiteral("Zakres tabel:"), 13, true));
    for (const char *scope : {"Księgi metrykalne (chrzty, śluby, zgony)", "Kartoteka wiernych i parafianie",
                              "Kartoteka rodzin i adresy", "Księga intencji mszalnych", "Rejestr ofiar i transakcji"}) {
        auto *box = new QCheckBox(QString::fromUtf8(scope));
        box->setChecked(true);
        m_scopes << box;
        ec->addWidget(box);
    }
    column->addWidget(m_exportPart);

    m_importPart = new QWidget;
    auto *ic = new QVBoxLayout(m_importPart);
    ic->setContentsMargins(0, 0, 0, 0);
    ic->addWidget(label(QStringLiteral("Wklej zrzut danych JSON:"), 13, true));
    m_field = new QPlainTextEdit;
    m_field->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    // Room for seven lines of text plus 16 pixels: with a line spacing of 15 that makes 7 * 15 +
    // 16 = 121. The font is set first because fontMetrics() measures the current one.
    m_field->setFixedHeight(m_field->fontMetrics().lineSpacing() * 7 + 16);
    m_field->setPlaceholderText(QStringLiteral("{\n  \"version\": \"1.0\",\n  \"parish_id\": \"%1\",\n  \"tables\": { ... }\n}")
                                    .arg(m_parish.parishId));
    ic->addWidget(m_field);
    auto *warn = colouredLabel(QStringLiteral("⚠️ Uwaga: Import nadpisze lub scali rekordy zgodnie z identyfikatorami UUID w bazie."),
                               amber, 12);
    warn->setWordWrap(true);
    ic->addWidget(warn);
    column->addWidget(m_importPart);

    m_statusBox = new QLabel;
    m_statusBox->setObjectName(QStringLiteral("transferStatus"));
    m_statusBox->setWordWrap(true);
    // The status can include text from the backend or the JSON parser. As plain text, a "<" in it
    // is shown literally instead of being taken for rich text, and the line break in the export
    // status is kept.
    m_statusBox->setTextFormat(Qt::PlainText);
    column->addWidget(m_statusBox);
    m_countsPanel = new QWidget;
    auto *cc = new QVBoxLayout(m_countsPanel);
    cc->setContentsMargins(0, 0, 0, 0);
    cc->addWidget(label(QStringLiteral("Zestawienie wyeksportowanych rekordów:"), 12, true));
    m_countsText = label({}, 12);
    m_countsText->setWordWrap(true);
    cc->addWidget(m_countsText);
    column->addWidget(m_countsPanel);

    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    m_close = new QPushButton;
    // m_success is read at the moment of the click, so the same button answers false while it says
    // "Anuluj" and true once it says "Zamknij".
    connect(m_close, &QPushButton::clicked, this, [this] { closeDialog(this, m_success); });
    m_copy = new QPushButton(QIcon(sorviaIcon(QStringLiteral("content_copy"), green, 16)), QStringLiteral("Kopiuj JSON"));
    // Copies the stored dump, the same string that dumpText() returns.
    connect(m_copy, &QPushButton::clicked, this, [this] {
        clipboardProvider(m_container).setText(m_dump);
        snackBarMessengerProvider(m_container)
            .showSuccess(QStringLiteral("Zrzut bazy danych JSON został pomyślnie skopiowany do schowka!"));
    });
    m_run = new BusyPushButton(QString(), navy);
    // The mode is looked up on each click, so one button serves both tabs and needs no
    // reconnecting when the tab changes.
    connect(m_run, &QPushButton::clicked, this, [this] {
        if (m_mode == TransferMode::exportData)
            executeExport();
        else
            executeImport();
    });
    actions->addWidget(m_close);
    actions->addWidget(m_copy);
    actions->addWidget(m_run);
    column->addLayout(actions);
    // Gives the title, the icon and the buttons their first content; until here they are empty.
    refresh();
}

QFuture<std::optional<bool>> ParishDataTransferDialog::show(QWidget *context, ProviderContainer &container,
                                                            const SuperadminParishOverview &parish)
{
    auto *content = new ParishDataTransferDialog(container, parish);
    // A plain child widget does not paint a background by default; this fills it with the
    // palette's window colour so that what lies behind does not show through.
    content->setAutoFillBackground(true);
    return showDialog(context, content);
}

// Defined here because turning a BusyPushButton pointer into a QPushButton pointer needs the
// complete class, which the header only forward declares.
QPushButton *ParishDataTransferDialog::runButton() const { return m_run; }

// Formats each pair as "table: count", for example "families: 12", in the order of m_counts.
// refresh() joins the same strings for the panel.
QStringList ParishDataTransferDialog::countChips() const
{
    QStringList out;
    for (const auto &[table, count] : m_counts)
        out << table + QStringLiteral(": ") + QString::number(count);
    return out;
}

void ParishDataTransferDialog::setMode(TransferMode mode)
{
    // A switch during a transfer would show the running operation's status under the other tab's
    // title, so the request is ignored until the handler has cleared m_busy.
    if (m_busy)
        return;
    m_mode = mode;
    refresh();
}

// The one place that turns state into widget properties. It changes no state itself, so it can be
// called at any time, and a method that changes a state member has to call it for the change to
// appear.
void ParishDataTransferDialog::refresh()
{
    const bool exporting = m_mode == TransferMode::exportData;
    m_icon->setPixmap(sorviaIcon(exporting ? QStringLiteral("cloud_download") : QStringLiteral("cloud_upload"), gold, 28));
    m_title->setText(exporting ? QStringLiteral("Eksport danych") : QStringLiteral("Import danych"));
    const QString on = QStringLiteral("background: %1; color: white; font-weight: 700; padding: 8px;").arg(cssColor(navy));
    const QString off = QStringLiteral("background: transparent; color: %1; padding: 8px;").arg(cssColor(grey));
    m_exportTab->setStyleSheet(exporting ? on : off);
    m_importTab->setStyleSheet(exporting ? off : on);
    m_exportTab->setEnabled(!m_busy);
    m_importTab->setEnabled(!m_busy);
    m_exportPart->setVisible(exporting);
    m_importPart->setVisible(!exporting);
    for (QCheckBox *box : std::as_const(m_scopes))
        box->setEnabled(!m_busy);
    m_statusBox->setVisible(!m_status.isEmpty());
    m_statusBox->setText((m_success ? QStringLiteral("✓ ") : QStringLiteral("ⓘ ")) + m_status);
    // The background is the tone at alpha 30 of 255, roughly 12 percent, while the text takes full
    // green on success and the palette's text colour otherwise.
    const QColor tone = m_success ? green : grey;
    m_statusBox->setStyleSheet(QStringLiteral("color: %1; background: %2; border-radius: 10px; padding: 10px;")
                                   .arg(cssColor(m_success ? green : palette().text().color()),
                                        cssColor(QColor(tone.red(), tone.green(), tone.blue(), 30))));
    // An import succeeds without filling m_counts, so the panel of exported records stays hidden
    // after one. It is also hidden when a finished export is viewed from the import tab.
    m_countsPanel->setVisible(exporting && m_success && !m_counts.isEmpty());
    m_countsText->setText(countChips().join(QStringLiteral("   ")));
    m_close->setText(m_success ? QStringLiteral("Zamknij") : QStringLiteral("Anuluj"));
    m_close->setEnabled(!m_busy);
    // m_dump is filled by an export alone; after an import it is still empty and there is nothing
    // to copy.
    m_copy->setVisible(m_success && !m_dump.isEmpty());
    // Hiding the action after a success matches the m_success test at the top of both execute
    // methods: a dialog performs at most one successful transfer.
    m_run->setVisible(!m_success);
    m_run->setLabel(exporting ? QStringLiteral("⬇ Eksportuj") : QStringLiteral("⬆ Importuj"));
    m_run->setBusy(m_busy);
    m_run->setEnabled(!m_busy);
}

// Requests the dump, then stores it as text along with its record counts. A call while a transfer
// runs, or after one succeeded, does nothing.
void ParishDataTransferDialog::executeExport()
{
    if (m_busy || m_success)
        return;
    // Busy is set and shown before the request goes out, so a second click cannot start another
    // export.
    m_busy = true;
    m_status = QStringLiteral("Generowanie zrzutu bazy danych parafii...");
    refresh();
    onSettled<QJsonObject>(
        superadminServiceProvider(m_container).exportParishData(m_parish.parishId), this,
        [this](const QJsonObject &dump) {
            m_counts.clear();
            const QJsonValue counts = dump.value(QStringLiteral("record_counts"));
            // If record_counts is absent or not an object, m_counts stays empty and refresh()
            // leaves the counts panel hidden; the export still counts as a success.
            if (counts.isObject()) {
                const QJsonObject o = counts.toObject();
                for (auto it = o.begin(); it != o.end(); ++it)
                    m_counts.append({it.key(), superadmin_read::wholeNumber(it.value())});
            }
            m_dump = twoSpaceJson(dump);
            const QJsonValue tables = dump.value(QStringLiteral("tables"));
            // The tables may come as an array, counted by elements, or as an object, counted by
            // keys: {"a": [], "b": []} gives 2. When the value has any other type or is absent, 9
            // is shown.
            const qsizetype tableCount = tables.isArray()    ? tables.toArray().size()
                                         : tables.isObject() ? tables.toObject().size()
                                                             : 9;
            // Both flags must be set before refresh() runs, because it reads them to enable the
            // close button and reveal the copy button.
            m_busy = false;
            m_success = true;
            m_status = QStringLiteral("Pomyślnie wygenerowano pakiet danych!\nTabel: ") + QString::number(tableCount) +
                       QStringLiteral(", Data: ") + dump.value(QStringLiteral("exported_at")).toString();
            refresh();
        },
        [this](const QString &error) {
            // m_success stays false, so the action button is enabled again and the export can be
            // retried.
            m_busy = false;
            m_status = QStringLiteral("Błąd eksportu: ") + error;
            refresh();
        });
}

// Checks the pasted text locally and calls the backend only with a JSON object. Each early exit
// leaves m_busy false and the text in place, so the user can correct it and try again.
void ParishDataTransferDialog::executeImport()
{
    if (m_busy || m_success)
        return;
    const QString text = m_field->toPlainText().trimmed();
    // Text made of blanks alone is empty after trimming and is refused before the busy state is
    // entered.
    if (text.isEmpty()) {
        m_status = QStringLiteral("Wklej lub załaduj zrzut JSON danych parafii.");
        refresh();
        return;
    }
    m_busy = true;
    m_status = QStringLiteral("Weryfikacja schematu i importowanie rekordów...");
    refresh();
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &parseError);
    // Stays empty when the input is valid JSON of the wrong kind; the message below then says that
    // an object is required instead of quoting the parser.
    QString refusal;
    if (parseError.error != QJsonParseError::NoError) {
        // A lone number or text is JSON too, only not a dump.
        QJsonParseError wrapped;
        // If the parser refuses 12 but accepts [12], the syntax was fine and only the kind is
        // wrong. For {"a": both attempts fail, and the error of the first one is reported, since
        // its text and offset belong to what the user pasted.
        QJsonDocument::fromJson(QByteArray("[") + text.toUtf8() + QByteArray("]"), &wrapped);
        refusal = wrapped.error == QJsonParseError::NoError ? QString() : parseError.errorString();
    }
    // An array such as [1] parses without an error and is stopped by the isObject() test.
    if (parseError.error != QJsonParseError::NoError || !doc.isObject()) {
        // Busy was set before parsing, so it has to be cleared on this path too; otherwise
        // refresh() would leave the whole dialog disabled.
        m_busy = false;
        m_status = QStringLiteral("Niepoprawny format JSON: ") +
                   (refusal.isEmpty() ? QStringLiteral("Zrzut danych musi być obiektem JSON (Map).") : refusal);
        refresh();
        return;
    }
    onSettled<QJsonObject>(
        superadminServiceProvider(m_container).importParishData(m_parish.parishId, doc.object()), this,
        [this](const QJsonObject &answer) {
            // The import can change the figures held in the parish overview, so the loaded list is
            // invalidated.
            m_container.invalidate(superadminParishesOverviewProvider);
            m_busy = false;
            m_success = true;
            // The number of records is accepted as a JSON number or as text. Another type, or a
            // missing key, gives an empty string between the colon and the bracket.
            const QJsonValue imported = answer.value(QStringLiteral("records_imported"));
            m_status = QStringLiteral("Import zakończony sukcesem! ") + answer.value(QStringLiteral("message")).toString() +
                       QStringLiteral(" (zaimportowano rekordów: ") +
                       (imported.isDouble() ? QString::number(superadmin_read::wholeNumber(imported))
                                            : imported.toString()) +
                       QLatin1Char(')');
            refresh();
        },
        [this](const QString &error) {
            m_busy = false;
            m_status = QStringLiteral("Błąd importu: ") + error;
            refresh();
        });
}
