#pragma once

#include "features/fundraising/domain/entities/appeal_drafting.h"
#include "features/fundraising/domain/entities/fundraising_campaign.h"

#include <QWidget>

#include <functional>

class ProviderContainer;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace fundraising {

struct CampaignPreset {
    QString title;
    QString goal;
    QString desc;
    QString announcement;
};

// The form of a new campaign: title, goal, description, pulpit announcement, the widget's
// style and online payments, with three ready presets and the appeal assistant. A save
// hands the campaign to the opener without waiting and closes; the dialog stores nothing.
class FundraisingWizardDialog : public QWidget {
    Q_OBJECT
public:
    using OnSave = std::function<void(const FundraisingCampaign &)>;

    FundraisingWizardDialog(ProviderContainer &container, const QString &parishId, OnSave onSave,
                            QWidget *parent = nullptr);

    // Shows the wizard modally over `context`; a tap outside closes it without saving.
    static FundraisingWizardDialog *show(QWidget *context, ProviderContainer &container, const QString &parishId,
                                         OnSave onSave);

    static const QList<CampaignPreset> &presets();
    // The first four words of the title and "...".
    static QString chipLabel(const QString &title);
    // The save's reading of the goal: every space removed, then a finite decimal number.
    static std::optional<double> goalOf(const QString &text);
    // The refusal of a goal text, or empty when it is accepted.
    static QString goalError(const QString &text);

    QLineEdit *titleField() const { return m_title; }
    QLineEdit *goalField() const { return m_goal; }
    QPlainTextEdit *descriptionField() const { return m_description; }
    QPlainTextEdit *announcementField() const { return m_announcement; }
    QComboBox *styleBox() const { return m_style; }
    QCheckBox *paymentsSwitch() const { return m_payments; }
    QList<QPushButton *> chips() const { return m_chips; }
    QLabel *titleError() const { return m_titleError; }
    QLabel *goalErrorLabel() const { return m_goalError; }

    void applyPreset(int index);
    void applyProposal(const AppealProposal &proposal);
    void openAssistant();
    // Validates, builds the campaign, hands it over and closes; false when refused.
    bool submit();
    void cancel();

private:
    ProviderContainer &m_container;
    QString m_parishId;
    OnSave m_onSave;
    QLineEdit *m_title;
    QLineEdit *m_goal;
    QPlainTextEdit *m_description;
    QPlainTextEdit *m_announcement;
    QComboBox *m_style;
    QCheckBox *m_payments;
    QLabel *m_titleError;
    QLabel *m_goalError;
    QList<QPushButton *> m_chips;
    bool m_saved = false;
};

} // namespace fundraising
