#pragma once

#include "base/providers/provider_container.h"
#include "features/intentions/domain/entities/intention.h"
#include "features/printouts/domain/memorial_entry.h"
#include "features/printouts/domain/printout_input_records.h"
#include "features/printouts/presentation/print/record_print_flow.h"

#include <QDate>
#include <QFrame>
#include <QPushButton>

#include <QFuture>
#include <QPointer>
#include <QWidget>

// The documents behind the cards of the printouts catalogue: each asks for what it needs
// (a record, the data of a memento, a year), builds the PDF, hands it to the holder and
// opens the preview. Each reports its own failures; none keeps state between runs.
class PrintoutHandlers {
public:
    // How a message reaches the user: an error toast, or the red snack bar of the page.
    enum class Report { toast, snackBar };

    PrintoutHandlers(QWidget *page, ProviderContainer &container, PrintFlowHooks hooks = PrintFlowHooks::program());

    // Starts the handler of a card (ids as in the catalogue); unknown ids do nothing.
    QFuture<void> run(const QString &handler);

    static QStringList handlerIds();
    static void report(QWidget *page, ProviderContainer &container, Report how, const QString &message);

    // For tests: where the messages go instead of the toast and the snack bar.
    using Reporter = std::function<void(Report how, const QString &message)>;
    void setReporter(Reporter reporter) { m_reporter = std::move(reporter); }
    // For tests: the day the banns and the annual report take for today.
    void setToday(std::function<QDate()> today) { m_today = std::move(today); }

    // The register books' order: the register lists' act-number order.
    static QList<baptisms::Baptism> bookOrder(QList<baptisms::Baptism> records);
    static QList<confirmations::Confirmation> bookOrder(QList<confirmations::Confirmation> records);
    static QList<marriages::Marriage> bookOrder(QList<marriages::Marriage> records);
    static QList<funerals::Funeral> bookOrder(QList<funerals::Funeral> records);
    // "ul. X, 00-000 Miasto" from the parish's address parts, each empty when missing.
    static QString bookAddress(const ParishConfiguration &configuration);
    // The remembrances among the coming intentions, or the standing one when there is none.
    static QList<MemorialEntry> memorialEntries(const QList<intentions::Intention> &coming);
    static QString bannsPeriodLabel(const QDate &today);

private:
    template <typename T>
    QFuture<void> recordDocument(std::shared_ptr<RecordPrintActions<T>> (*make)(QList<SacramentPrintDefinition<T>>, PrintFlowHooks),
                                 const QString &documentId, Report notConfigured, Report failure,
                                 const QString &failurePrefix);
    QFuture<void> firstCommunionMemento();
    QFuture<void> baptismBook();
    QFuture<void> confirmationBook();
    QFuture<void> marriageBook();
    QFuture<void> funeralBook();
    QFuture<void> gregorianSchedule();
    QFuture<void> memorialsBooklet();
    QFuture<void> bannsBooklet();
    QFuture<void> diocesanReport();

    QPointer<QWidget> m_page;
    ProviderContainer &m_container;
    PrintFlowHooks m_hooks;
    Reporter m_reporter;
    std::function<QDate()> m_today = [] { return QDate::currentDate(); };
};

// Asks for the year of the diocesan report: this one and the two before. A prompt closed
// without a choice answers this year.
class ReportYearPrompt : public QFrame {
    Q_OBJECT
public:
    explicit ReportYearPrompt(int currentYear, QWidget *parent = nullptr);
    QList<QPushButton *> options() const { return m_options; }
    static QFuture<int> ask(QWidget *context, int currentYear);

private:
    QList<QPushButton *> m_options;
};
