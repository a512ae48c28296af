#pragma once

#include "base/utils/database_error_handler.h"

#include <QFuture>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

// A calm explanation of a failed import: what happened, the steps to take, diagnostics that
// can be copied for support, and the register's CSV template.
class ImportErrorDialog : public QWidget {
    Q_OBJECT
public:
    ImportErrorDialog(const UserFriendlyDatabaseError &error, const QString &entityLabel,
                      std::function<void()> onDownloadTemplate, QWidget *parent = nullptr);

    // Shows the dialog (a tap outside closes it); completes when it is closed. A raw error is
    // first explained by the database-error translator.
    static QFuture<void> show(QWidget *context, const QString &entityLabel, const UserFriendlyDatabaseError &error,
                              std::function<void()> onDownloadTemplate);
    static QFuture<void> show(QWidget *context, const QString &entityLabel, const QString &error,
                              std::function<void()> onDownloadTemplate);

    // The text put on the clipboard by "Kopiuj log".
    QString diagnosticLog() const;
    void copyDetailsToClipboard();
    void setShowDetails(bool show);

    bool showDetails() const { return m_showDetails; }
    bool copied() const { return m_copied; }
    QWidget *detailsBox() const { return m_details; }
    QLabel *toggleLabel() const { return m_toggleLabel; }
    QPushButton *copyButton() const { return m_copy; }
    QPushButton *templateButton() const { return m_template; }
    QPushButton *closeButton() const { return m_closeButton; }
    QWidget *suggestionsBox() const { return m_suggestions; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void refreshCopy();
    void closeDialog();

    UserFriendlyDatabaseError m_error;
    QString m_entityLabel;
    std::function<void()> m_onDownloadTemplate;
    bool m_showDetails = false;
    bool m_copied = false;
    QWidget *m_details;
    QLabel *m_toggleLabel;
    QLabel *m_toggleIcon;
    QPushButton *m_copy;
    QPushButton *m_template;
    QPushButton *m_closeButton;
    QWidget *m_suggestions = nullptr;
    QWidget *m_scrollContent = nullptr;
};
