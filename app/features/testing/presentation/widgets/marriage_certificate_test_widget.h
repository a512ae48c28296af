#pragma once

#include "base/providers/provider_container.h"
#include "features/testing/presentation/providers/diagnostics_clock.h"

#include <QFrame>
#include <QFuture>

#include <optional>

class QLabel;
class QLineEdit;
class TestRunButton;

// "Test numeru świadectwa małżeństwa": saves a test marriage with the typed certificate number
// through the marriage register's own add path, reads it back 2 s later and compares the
// stored number with the field. The test marriage stays in the register like any other.
class MarriageCertificateTestWidget : public QFrame {
    Q_OBJECT
public:
    explicit MarriageCertificateTestWidget(ProviderContainer &container, QWidget *parent = nullptr);

    QLineEdit *numberField() const { return m_number; }
    bool isTesting() const { return m_testing; }
    const std::optional<QString> &resultText() const { return m_result; }
    const std::optional<QString> &errorText() const { return m_error; }

    // Finishes when the save has been reported and its verification (if any) is done.
    QFuture<void> testMarriageSave();

private:
    void refresh();

    ProviderContainer &m_container;
    DiagnosticsClock m_clock;
    QLineEdit *m_number;
    TestRunButton *m_run;
    QLabel *m_resultLabel;
    QLabel *m_errorLabel;
    bool m_testing = false;
    std::optional<QString> m_result;
    std::optional<QString> m_error;
};
