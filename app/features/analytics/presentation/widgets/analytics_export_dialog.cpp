/*
 * Builds the dialog content that turns the loaded yearly statistics into a PDF report, a CSV file
 * or a text on the clipboard. The constructor makes the frame once, and rebuild() refills the
 * middle part from the analytics provider now and at each later change signal. The export methods
 * read the same provider again when they run, so they use the data of that moment. They report
 * through setStatus() and, for the two file exports, through setExporting(). The flag
 * m_isExporting ties these together: it stops a second file export and decides whether newly built
 * option buttons start enabled.
 */
#include "features/analytics/presentation/widgets/analytics_export_dialog.h"

#include "base/platform/clipboard.h"
#include "core/providers/current_parish_provider.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/readable_color.h"
#include "kit/widgets/premium_dialog.h"
#include "kit/widgets/widget_kit.h"
#include "features/analytics/data/analytics_export_service.h"
#include "features/analytics/presentation/providers/analytics_providers.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;

QString analyticsParishName(ProviderContainer &container)
{
    const auto &parish = currentParishProvider(container).state();
    // An empty name is treated like a missing parish. The parish is tested first because the name
    // is read through it.
    return parish && !parish->name.isEmpty() ? parish->name : u"Parafia"_s;
}

// Lays out heading, body, progress bar, status line and close button from top to bottom. Only
// m_body is emptied later, so the progress and status outlive a rebuild during an export.
AnalyticsExportDialog::AnalyticsExportDialog(ProviderContainer &container, QWidget *parent)
    : QWidget(parent), m_container(container)
{
    // The style sheet below selects by this name, which keeps the border and rounded corners off
    // the child widgets. Renaming one without the other loses the card's look.
    setObjectName(u"analyticsExportDialog"_s);
    setMinimumWidth(560);
    // A card of its own over the dimmed page.
    setAttribute(Qt::WA_StyledBackground);
    // The theme's dialog colours: a fixed cream card kept the dark theme's light text on it.
    const SorviaColors colors = themeOf(this).colors;
    setStyleSheet(QStringLiteral("QWidget#analyticsExportDialog { background: %1; border: 1px solid %2; border-radius: 18px; }")
                      .arg(cssColor(colors.dialog), cssColor(colors.divider)));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 18, 20, 16);
    auto *title = new QLabel(u"Eksport i druk raportu analitycznego"_s);
    title->setStyleSheet(u"font-size: 21px; font-weight: 700;"_s);
    auto *subtitle = new QLabel(u"Zestawienia A4 dla kurii diecezjalnej, arkusze kalkulacyjne oraz podsumowanie"_s);
    subtitle->setStyleSheet(QStringLiteral("color: %1; font-size: 12.5px;").arg(cssColor(colors.muted)));
    layout->addWidget(title);
    layout->addWidget(subtitle);
    m_body = new QVBoxLayout;
    m_body->setSpacing(12);
    layout->addLayout(m_body);
    auto *progress = new QProgressBar;
    // A range of 0 to 0 puts the bar into its busy look, since the export gives no percentage to
    // show.
    progress->setRange(0, 0);
    progress->setTextVisible(false);
    progress->setFixedHeight(6);
    progress->hide();
    m_progress = progress;
    layout->addWidget(progress);
    m_status = new QLabel;
    m_status->setObjectName(u"exportStatus"_s);
    m_status->setWordWrap(true);
    m_status->hide();
    layout->addWidget(m_status);
    auto *close = new QPushButton(u"Zamknij"_s);
    // The host is looked up at the click, not here, because the widget is not yet placed in one
    // while it is being constructed. Without a host the click does nothing.
    connect(close, &QPushButton::clicked, this, [this] {
        if (ModalDialogHost *host = ModalDialogHost::of(this))
            host->finish(true);
    });
    layout->addWidget(close, 0, Qt::AlignRight);

    ComprehensiveAnalyticsValue &value = comprehensiveAnalyticsProvider(container);
    // With the dialog as receiver the connection ends when the dialog is destroyed, so the
    // provider's value may live longer than the dialog.
    connect(&value, &AsyncValueBase::changed, this, &AnalyticsExportDialog::rebuild);
    // The signal covers changes from now on, so the first content is built directly. This needs
    // m_body to exist already.
    rebuild();
}

// Throws away the whole body and builds it from the provider's present state: one line of text
// without a value, otherwise a heading and three option buttons.
void AnalyticsExportDialog::rebuild()
{
    // takeAt() hands over the layout item, and deleting the item does not delete its widget, so
    // both are deleted, the widget first because it is reached through the item.
    while (QLayoutItem *item = m_body->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // The buttons in this list were just deleted. It is cleared before the early return below, as
    // setExporting() walks the list and would otherwise touch dead pointers.
    m_options.clear();
    ComprehensiveAnalyticsValue &value = comprehensiveAnalyticsProvider(m_container);
    // A present value wins over an error: the error text appears only when there is nothing to
    // export.
    if (!value.value()) {
        m_body->addWidget(new QLabel(value.error() ? u"Błąd ładowania danych: "_s + *value.error() : u"Wczytywanie…"_s));
        return;
    }
    m_body->addWidget(new QLabel(u"Wybierz format eksportu sprawozdania dla roku "_s
                                 + QString::number(value.value()->filter.selectedYear) + u":"_s));
    // Creates one option, records it in m_options for setExporting() and returns it so that the
    // caller can connect its click. It captures by reference, so it must not be kept beyond this
    // call.
    const auto option = [&](const QString &name, const QString &title, const QString &description, const QColor &colour) {
        // A button does not wrap its text: the description is broken into lines that fit the
        // narrowest dialog, or the dialog grows past a small window.
        auto *button = new QPushButton;
        // Polishing gives the button its styled font now. Without it the line breaking below could
        // measure the text with a different font from the one drawn.
        button->ensurePolished();
        button->setText(title + u"\n"_s + widget_kit::elideLines(description, button->font(), 440, 4));
        button->setObjectName(name);
        button->setStyleSheet(
            QStringLiteral("QPushButton { text-align: left; padding: 12px; border: 1px solid %1; border-radius: 12px; }").arg(colour.name()));
        // Data may change while a PDF is still being made. Buttons built at that moment must start
        // disabled, because setExporting(true) has already run.
        button->setEnabled(!m_isExporting);
        m_options << button;
        m_body->addWidget(button);
        return button;
    };
    connect(option(u"pdfOption"_s, u"Oficjalny raport PDF (format A4)   Zalecany"_s,
                   u"Gotowe, czytelne sprawozdanie statystyczno-duszpasterskie dla kurii diecezjalnej, rady parafialnej i do "
                   u"archiwum."_s,
                   QColor(0xDC, 0x26, 0x26)),
            &QPushButton::clicked, this, &AnalyticsExportDialog::exportPdf);
    connect(option(u"csvOption"_s, u"Arkusz CSV (Microsoft Excel / kalkulator)   Tabela"_s,
                   u"Zawiera tabele danych: chrzty, śluby, zgony, intencje, ofiary, rozkład miesięczny i porównanie wieloletnie."_s,
                   QColor(0x16, 0xA3, 0x4A)),
            &QPushButton::clicked, this, &AnalyticsExportDialog::exportCsv);
    connect(option(u"summaryOption"_s, u"Kopiuj podsumowanie duszpasterskie (tekst)"_s,
                   u"Zwięzłe podsumowanie tekstowe ze wszystkimi kluczowymi wnioskami i wskaźnikami, gotowe do wklejenia do "
                   u"ogłoszeń lub e-maila."_s,
                   QColor(0xD9, 0x77, 0x06)),
            &QPushButton::clicked, this, &AnalyticsExportDialog::copySummary);
}

// Keeps the three values for the public getters and restyles the status line. A cancelled save is
// passed as success and neutral together, so isSuccess() alone does not tell a saved file from a
// cancelled one.
void AnalyticsExportDialog::setStatus(const QString &message, bool success, bool neutral)
{
    m_statusMessage = message;
    m_isSuccess = success;
    m_isNeutral = neutral;
    m_status->setText(message);
    const SorviaColors colors = themeOf(this).colors;
    // Neutral is tested first and so overrides success. The green and red text colours are
    // adjusted against the dialog colour of the current theme.
    m_status->setStyleSheet(neutral     ? QStringLiteral("padding: 10px; border-radius: 10px; border: 1px solid %1; color: %2;")
                                              .arg(cssColor(colors.divider), cssColor(colors.body))
                            : success   ? QStringLiteral("padding: 10px; border-radius: 10px; background: rgba(16,185,129,30); "
                                                         "border: 1px solid rgba(16,185,129,77); color: %1; font-weight: 600;")
                                              .arg(cssColor(readableOn(QColor(0x04, 0x78, 0x57), colors.dialog)))
                                        : QStringLiteral("padding: 10px; border-radius: 10px; background: rgba(220,38,38,40); "
                                                         "border: 1px solid rgba(220,38,38,77); color: %1; font-weight: 600;")
                                              .arg(cssColor(readableOn(QColor(0xDC, 0x26, 0x26), colors.dialog))));
    m_status->setVisible(!message.isEmpty());
}

// Moves the flag, the existing buttons and the progress bar together. Each export that sets it to
// true has to set it back on each outcome, or the options stay locked.
void AnalyticsExportDialog::setExporting(bool exporting)
{
    m_isExporting = exporting;
    for (QPushButton *b : std::as_const(m_options))
        b->setEnabled(!exporting);
    m_progress->setVisible(exporting);
}

void AnalyticsExportDialog::exportPdf()
{
    const auto &data = comprehensiveAnalyticsProvider(m_container).value();
    const auto &parish = currentParishProvider(m_container).state();
    // Unlike the CSV and the summary, which manage with a fallback name, the report takes the
    // whole parish. A call while an export is running is ignored too.
    if (!data || !parish || m_isExporting)
        return;
    setExporting(true);
    setStatus(u"Generowanie dokumentu PDF..."_s, true);
    // The lambda runs at once and turns an exception thrown before a future exists into a failed
    // future. Both kinds of failure then reach the handlers below, which unlock the dialog.
    QFuture<Result<std::optional<QString>>> saving = [&] {
        try {
            return AnalyticsExportService::exportToPdf(analyticsPdfGeneratorProvider(m_container), *data, *parish);
        } catch (...) {
            return QtFuture::makeExceptionalFuture<Result<std::optional<QString>>>(std::current_exception());
        }
    }();
    // Bound to the dialog: a result that arrives after it closed is dropped.
    saving
        .then(this,
              [this](const Result<std::optional<QString>> &saved) {
                  setExporting(false);
                  // Two layers are unwrapped: a failed result carries an error, a good result with
                  // an empty optional means the save was cancelled, and otherwise the inner string
                  // is shown as the outcome.
                  if (!saved)
                      setStatus(u"Błąd generowania PDF: "_s + saved.error().message(), false);
                  else if (!*saved)
                      setStatus(u"Anulowano zapis pliku."_s, true, true);
                  else
                      setStatus(u"Wygenerowano raport PDF: "_s + **saved, true);
              })
        .onFailed(this, [this](const std::exception &e) {
            // Takes exceptions that carry a text. It must stand before the handler without an
            // argument, which would accept every exception and lose the message.
            setExporting(false);
            setStatus(u"Błąd generowania PDF: "_s + QString::fromUtf8(e.what()), false);
        })
        .onFailed(this, [this] {
            // Reached only by exceptions not derived from std::exception, since the handler above
            // has already dealt with the others.
            setExporting(false);
            setStatus(u"Błąd generowania PDF: nieznany błąd"_s, false);
        });
}

// Runs to its end within the call, so the options are locked and released in one pass. No parish
// is required, as the name falls back to a general word.
void AnalyticsExportDialog::exportCsv()
{
    const auto &data = comprehensiveAnalyticsProvider(m_container).value();
    if (!data || m_isExporting)
        return;
    setExporting(true);
    setStatus(u"Generowanie pliku CSV..."_s, true);
    // A std::exception becomes an ordinary failure with its text, so one check of the result below
    // covers both ways of failing.
    Result<std::optional<QString>> saved = [&]() -> Result<std::optional<QString>> {
        try {
            return AnalyticsExportService::exportToCsv(*data, analyticsParishName(m_container));
        } catch (const std::exception &e) {
            return fail(LocalFailure(QString::fromUtf8(e.what())));
        }
    }();
    setExporting(false);
    if (!saved)
        setStatus(u"Błąd eksportu: "_s + saved.error().message(), false);
    else if (!*saved)
        setStatus(u"Anulowano zapis pliku."_s, true, true);
    else
        setStatus(u"Pomyślnie wyeksportowano do: "_s + **saved, true);
}

// Needs no locking, because nothing is pending when it returns. It does not look at m_isExporting;
// during an export only its disabled button holds it back.
void AnalyticsExportDialog::copySummary()
{
    const auto &data = comprehensiveAnalyticsProvider(m_container).value();
    if (!data)
        return;
    clipboardProvider(m_container).setText(AnalyticsExportService::generateMarkdownSummary(*data, analyticsParishName(m_container)));
    setStatus(u"Skopiowano podsumowanie do schowka."_s, true);
}

QFuture<void> showAnalyticsExportDialog(QWidget *context, ProviderContainer &container)
{
    // The close button's true and an empty result are treated alike: the value is dropped and the
    // caller learns only that the dialog has ended.
    return showPremiumDialog<bool>(context, new AnalyticsExportDialog(container)).then([](const std::optional<bool> &) {});
}
