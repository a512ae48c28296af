#pragma once

#include "base/providers/provider_container.h"
#include "features/offerings/presentation/providers/offering_providers.h"

#include <QFuture>
#include <QWidget>

class QNetworkAccessManager;
class QStackedWidget;
class QTabWidget;
class QVBoxLayout;

namespace offerings {

class WebsiteStatusCard;

// The web-site check's network and its time limit (a setting, so tests need not wait 5 s).
struct WebsiteCheckSettings {
    std::shared_ptr<QNetworkAccessManager> network;
    int timeoutMs = 5000;
};
extern const Provider<WebsiteCheckSettings> websiteCheckSettingsProvider;

// The overview tab: the web-site card, the four quick figures, and the period's totals by
// category and by payment method.
class OfferingsSummaryTab : public QWidget {
    Q_OBJECT
public:
    OfferingsSummaryTab(ProviderContainer &container, OfferingsFigures &figures, QWidget *parent = nullptr);
    WebsiteStatusCard *websiteCard() const { return m_website; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void renderStats();
    void renderCategories();
    void renderMethods();

    ProviderContainer &m_container;
    OfferingsFigures &m_figures;
    WebsiteStatusCard *m_website = nullptr;
    QWidget *m_stats = nullptr;
    QWidget *m_categories = nullptr;
    QWidget *m_methods = nullptr;
    bool m_desktop = true;
};

// The register of offerings at "/offerings": the summary and the entries of the current month,
// the form, the CSV files and the printed report, and the undo bar.
class OfferingsPage : public QWidget {
    Q_OBJECT
public:
    static inline const QStringList menuKeys{QStringLiteral("import_csv"), QStringLiteral("download_template"),
                                             QStringLiteral("csv"), QStringLiteral("csv_summary"), QStringLiteral("pdf")};

    explicit OfferingsPage(ProviderContainer &container, QWidget *parent = nullptr);

    OfferingsFigures &figures() { return *m_figures; }
    QTabWidget *tabs() const { return m_tabs; }
    OfferingsSummaryTab *summaryTab() const { return m_summary; }
    // The cards of the list, in order.
    QList<QWidget *> cards() const;

    // Runs the menu entry of the key; an unknown key does nothing.
    QFuture<void> handleAction(const QString &key);
    QFuture<void> showAddOfferingDialog();
    QFuture<void> openOffering(const OfferingEntity &offering);
    // The list and every figure computed again.
    void refreshFigures();

    // The card's texts, as the list shows them.
    static QString cardTitle(const OfferingEntity &o, const QHash<QString, QString> &categoryNames);
    static QString cardSubtitle(const OfferingEntity &o);

private:
    void renderList();
    QFuture<void> handleExport(QString key);
    void downloadTemplate();
    QFuture<void> importCsv();

    ProviderContainer &m_container;
    OfferingsFigures *m_figures = nullptr;
    QTabWidget *m_tabs = nullptr;
    OfferingsSummaryTab *m_summary = nullptr;
    QStackedWidget *m_listStack = nullptr;
    QWidget *m_listContent = nullptr;
    QVBoxLayout *m_listLayout = nullptr;
};

} // namespace offerings
