#pragma once

#include "features/fundraising/domain/entities/appeal_drafting.h"

#include <QWidget>

#include <functional>
#include <optional>

class ProviderContainer;
class QComboBox;
class QLabel;
class QLineEdit;
class QWidget;
class LiquidHoverExpandButton;

namespace fundraising {

// Drafts the texts of a parish appeal on this computer from fixed texts per tone of voice,
// filled with the purpose typed; hands the proposal to its opener on "Zastosuj treści".
class FundraisingAssistantDialog : public QWidget {
    Q_OBJECT
public:
    static constexpr int pauseMs = 600;
    using OnApply = std::function<void(const AppealProposal &)>;

    FundraisingAssistantDialog(ProviderContainer &container, const QString &initialTitle, const QString &initialPurpose,
                               std::optional<double> initialGoal, OnApply onApply, QWidget *parent = nullptr);

    // Shows the assistant modally over `context`; a tap outside applies nothing.
    static FundraisingAssistantDialog *show(QWidget *context, ProviderContainer &container, std::optional<double> initialGoal,
                                            const QString &initialPurpose, const QString &initialTitle, OnApply onApply);

    QLineEdit *purposeField() const { return m_purpose; }
    QLineEdit *titleField() const { return m_title; }
    QLineEdit *goalField() const { return m_goal; }
    QComboBox *toneBox() const { return m_tone; }
    LiquidHoverExpandButton *draftButton() const { return m_draft; }
    bool isDrafting() const { return m_drafting; }
    const std::optional<AppealProposal> &proposal() const { return m_proposal; }
    QLabel *announcementText() const { return m_announcement; }
    QLabel *descriptionText() const { return m_description; }
    QWidget *footer() const { return m_footer; }
    QWidget *results() const { return m_results; }

    void draft();
    void copyAnnouncement();
    void apply();
    void cancel();

Q_SIGNALS:
    // A drafting has ended with a proposal.
    void drafted();

private:
    void finishDrafting();
    void refresh();
    bool isClosing() const;

    ProviderContainer &m_container;
    OnApply m_onApply;
    QLineEdit *m_purpose;
    QLineEdit *m_title;
    QLineEdit *m_goal;
    QComboBox *m_tone;
    LiquidHoverExpandButton *m_draft;
    QWidget *m_results;
    QLabel *m_announcement;
    QLabel *m_description;
    QWidget *m_footer;
    bool m_drafting = false;
    bool m_applied = false;
    std::optional<AppealProposal> m_proposal;
};

} // namespace fundraising
