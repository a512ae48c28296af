#pragma once

#include "base/providers/provider_container.h"
#include "core/domain/parish_configuration.h"

#include <QWidget>

#include <optional>

class QBoxLayout;
class QLabel;
class QVBoxLayout;
class ImagePreview;

// The last step: what was entered, read only — the details, the logo and signature, the
// priests and the weekly Mass hours — and whether the configuration can be saved.
class SummaryStep : public QWidget {
    Q_OBJECT
public:
    explicit SummaryStep(ProviderContainer &container, QWidget *parent = nullptr);

    // Complete when the name is not empty and a printout style is chosen.
    static bool validateConfiguration(const ParishConfiguration &configuration);
    static QString validationMessage(const ParishConfiguration &configuration);
    // The rows of the details card: label and value.
    static QList<QPair<QString, QString>> detailRows(const ParishConfiguration &configuration);
    // "https://sorvia.pl" gives "sorvia.pl".
    static QString domainOf(const QString &address);

    // Every text the step shows, in order (for tests and accessibility).
    QStringList shownTexts() const;
    ImagePreview *logoPreview() const { return m_logo; }
    ImagePreview *signaturePreview() const { return m_signature; }

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    void refreshMasses();
    void refreshPriests();
    std::optional<ParishConfiguration> shownConfiguration() const;

    ProviderContainer &m_container;
    QWidget *m_content;
    QVBoxLayout *m_column;
    QBoxLayout *m_cardsRow = nullptr;
    QVBoxLayout *m_priestsBody = nullptr;
    QVBoxLayout *m_massesBody = nullptr;
    ImagePreview *m_logo = nullptr;
    ImagePreview *m_signature = nullptr;
    QMetaObject::Connection m_massConnection;
    quint64 m_massGeneration = 0;
    std::optional<QString> m_fetchedFor;
};
