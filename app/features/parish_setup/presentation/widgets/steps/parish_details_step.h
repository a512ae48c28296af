#pragma once

#include "core/data/parish_polish_directory_data.h"
#include "base/providers/provider_container.h"
#include "core/domain/parish_configuration.h"
#include "features/parish_setup/domain/services/parish_claim_service.h"

#include <QAbstractListModel>
#include <QFuture>
#include <QPointer>
#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QListView;
class QProgressBar;
class QToolButton;
class QAction;
class LiquidHoverExpandButton;

// The suggestions of the directory search, as rows of two lines.
class DirectorySuggestionsModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role { FirstLineRole = Qt::UserRole + 1, SecondLineRole, ActiveRole };
    using QAbstractListModel::QAbstractListModel;

    void setEntries(const QList<PolishParishDirectoryEntry> &entries);
    const QList<PolishParishDirectoryEntry> &entries() const { return m_entries; }
    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    // "short name (city)": the name when the short name is empty.
    static QString firstLine(const PolishParishDirectoryEntry &entry);
    // "ul. address, " (when there is an address) + "postal city • diocese".
    static QString secondLine(const PolishParishDirectoryEntry &entry);

private:
    QList<PolishParishDirectoryEntry> m_entries;
};

// The form of the parish's identity, address, contact and bank data. Every change goes at once
// into the setup state; while the name, street, city or postal code change, it offers matching
// parishes of the directory, and choosing one first asks whether another account manages it.
// It saves nothing: the host validates it and saves the setup state.
class ParishDetailsStep : public QWidget {
    Q_OBJECT
public:
    explicit ParishDetailsStep(ProviderContainer &container, QWidget *parent = nullptr);

    // Runs the field validators and shows their messages; true when all pass.
    bool validate();

    // The completeness of a configuration: filled checks out of ten.
    static int filledChecks(const ParishConfiguration &configuration);
    // "70% (7/10)"
    static QString completenessBadge(int filled);
    // Digits only, at most five, a dash after the second.
    static QString formatPostalCode(const QString &text);
    // Formats the field's text as it is typed (digits only, "00-000").
    static void formatPostalCodeWhileTyping(QLineEdit *edit);
    static std::optional<QString> validateName(const QString &text, bool claimedByAnother);
    static std::optional<QString> validateEmail(const QString &text);
    static std::optional<QString> validateAccountNumber(const QString &text);

    // The field editors, by the configuration field they edit ("name", "shortName", …).
    QLineEdit *field(const QString &name) const;
    const QList<PolishParishDirectoryEntry> &suggestions() const { return m_suggestions; }
    bool suggestionsShown() const { return m_showSuggestions; }
    const std::optional<ParishClaimStatus> &claimStatus() const { return m_claimStatus; }
    bool isCheckingClaim() const { return m_isCheckingClaim; }
    QWidget *claimWarning() const { return m_claimWarning; }
    QLabel *completenessLabel() const { return m_completenessBadge; }
    DirectorySuggestionsModel *suggestionsModel() const { return m_model; }

    // Chooses a suggested entry (as a tap on its row does).
    QFuture<void> selectParishSuggestion(const PolishParishDirectoryEntry &entry);
    // Forgets the claim status ("Zmień dane").
    void clearClaimStatus();
    // Opens the note for the operator.
    QWidget *showSuperadminContactDialog();
    // The configuration this step edits: the setup state's, else the current parish.
    std::optional<ParishConfiguration> configuration() const;

protected:
    // Esc first closes the open suggestions, as with any popup; only then does it reach the wizard.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildForm();
    void syncControllersWithConfig(const ParishConfiguration &configuration);
    void updateNotifier();
    void triggerSearch(const QString &query);
    void refreshSuggestions();
    void refreshFromState();
    void refreshClaimWarning();
    void refreshCompleteness();
    void refreshNameTrailing();
    void setFieldError(const QString &name, const std::optional<QString> &message);

    ProviderContainer &m_container;
    QWidget *m_form = nullptr;
    QWidget *m_loading = nullptr;
    QLabel *m_stateError = nullptr;
    QHash<QString, QLineEdit *> m_fields;
    QHash<QString, QLabel *> m_errors;
    bool m_isApplyingValues = false;
    QList<PolishParishDirectoryEntry> m_suggestions;
    bool m_showSuggestions = false;
    std::optional<ParishClaimStatus> m_claimStatus;
    bool m_isCheckingClaim = false;
    quint64 m_claimRequest = 0;
    QWidget *m_suggestionBox = nullptr;
    QLabel *m_suggestionHeader = nullptr;
    QListView *m_suggestionList = nullptr;
    DirectorySuggestionsModel *m_model = nullptr;
    QWidget *m_claimWarning = nullptr;
    QWidget *m_completeness = nullptr;
    QLabel *m_completenessBadge = nullptr;
    QProgressBar *m_completenessBar = nullptr;
    QAction *m_claimSpinner = nullptr;
    QAction *m_clearName = nullptr;
};
