#pragma once

#include <QFuture>
#include <QList>
#include <QVariantMap>
#include <QWidget>

class ProviderContainer;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QVBoxLayout;

namespace parishioner {

// A parishioner's Mass intentions ordered here and certificate requests, both held only while
// the page is open; ordering books a real intention through the office's form.
class ParishionerIntentionsAndSacramentsPage : public QWidget {
    Q_OBJECT
public:
    explicit ParishionerIntentionsAndSacramentsPage(ProviderContainer &container, QWidget *parent = nullptr);

    QTabWidget *tabs() const { return m_tabs; }
    const QList<QVariantMap> &history() const { return m_history; }
    const QList<QVariantMap> &requests() const { return m_requests; }

    QFuture<void> orderMass();
    QFuture<void> openRequestDialog();
    void addRequest(const QString &type, const QString &candidateName);

    // Shown in the list → stored as "type".
    static const QList<std::pair<QString, QString>> &certificateKinds();
    static QString requestNotice();

private:
    void renderHistory();
    void renderRequests();

    ProviderContainer &m_container;
    QTabWidget *m_tabs;
    QVBoxLayout *m_historyList;
    QVBoxLayout *m_requestList;
    QList<QVariantMap> m_history;
    QList<QVariantMap> m_requests;
};

class CertificateRequestDialog : public QWidget {
    Q_OBJECT
public:
    explicit CertificateRequestDialog(QWidget *parent = nullptr);
    QComboBox *kindField() const { return m_kind; }
    QLineEdit *nameField() const { return m_name; }
    QPushButton *submitButton() const { return m_submit; }

private:
    QComboBox *m_kind;
    QLineEdit *m_name;
    QPushButton *m_submit;
};

} // namespace parishioner
