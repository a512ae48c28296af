#pragma once

#include "core/domain/parish_configuration.h"

#include <QFuture>
#include <QList>
#include <QString>
#include <QWidget>

#include <optional>

class ProviderContainer;
class QPushButton;

// The short data-protection notice: who administers and who processes the parish's data,
// for what, and how it is kept safe; copied as plain text or printed as a clause.
class KiodoInfoContent : public QWidget {
    Q_OBJECT
public:
    // The parts present, trimmed and not empty, joined with ", ".
    static QString joinNonEmpty(const QList<std::optional<QString>> &parts);
    static QString parishNameOf(const std::optional<ParishConfiguration> &parish);
    static QString addressLineOf(const std::optional<ParishConfiguration> &parish);
    static QString contactLineOf(const std::optional<ParishConfiguration> &parish);
    // The notice as the clipboard gets it.
    static QString plainText(const QString &parishName, const QString &addressLine, const QString &contactLine);

    KiodoInfoContent(ProviderContainer &container, const std::optional<ParishConfiguration> &parish,
                     QWidget *parent = nullptr);

    QList<QWidget *> actions() const { return m_actions; }
    QPushButton *printButton() const { return m_print; }
    QPushButton *copyButton() const { return m_copy; }
    QPushButton *closeButton() const { return m_close; }

    QFuture<void> printDeclaration();
    void copyToClipboard();

private:
    ProviderContainer &m_container;
    QString m_parishName;
    QString m_addressLine;
    QString m_contactLine;
    QPushButton *m_print;
    QPushButton *m_copy;
    QPushButton *m_close;
    QList<QWidget *> m_actions;
};

// Opens the notice for the parish (none: without parish data); completes when it closes.
QFuture<void> showKiodoInfoDialog(ProviderContainer &container, QWidget *context,
                                  const std::optional<ParishConfiguration> &parish);
