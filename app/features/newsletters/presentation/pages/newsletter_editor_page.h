/*
 * Declares a tabbed page whose newsletter blocks live in a NewsletterEditorNotifier held by
 * reference, while the recipients and the history are lists of the page itself. Private build
 * functions return the widgets, and the blocks, the recipients and the history have a refresh
 * function apiece. The accessors expose the page's own widgets and lists, so callers see its live
 * state.
 */
#pragma once

#include "base/providers/provider_container.h"

#include <QDate>
#include <QList>
#include <QMap>
#include <QStringList>
#include <QVariantMap>
#include <QWidget>

class AppDialog;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QStackedWidget;
class QTabWidget;
class QVBoxLayout;

namespace newsletters {

class NewsletterEditorNotifier;

// The Sunday announcements are for: the coming Sunday, or today on a Sunday.
QDate comingSunday(const QDate &today);

// The newsletter editor: blocks, an announcement generator, a preview, the page's own
// recipients and the history of sends. It sends nothing.
class NewsletterEditorPage : public QWidget {
    Q_OBJECT
public:
    explicit NewsletterEditorPage(ProviderContainer &container, QWidget *parent = nullptr);

    QTabWidget *tabs() const { return m_tabs; }
    QLineEdit *workingName() const { return m_name; }
    QLineEdit *subject() const { return m_subject; }
    QWidget *toolbox() const { return m_toolbox; }
    QListWidget *blockList() const { return m_blocks; }
    QLabel *emptyBlocks() const { return m_emptyBlocks; }
    // The toolbox entries: heading, paragraph, image, action button.
    QList<QWidget *> toolboxEntries() const { return m_entries; }
    // Returns a reference to the page's own list, valid only while the page lives; a caller that
    // needs the present contents after a later change must copy them.
    const QList<QVariantMap> &recipients() const { return m_recipients; }
    const QList<QVariantMap> &history() const { return m_history; }
    QLineEdit *recipientSearch() const { return m_search; }
    QLabel *recipientsHeading() const { return m_recipientsHeading; }
    QListWidget *recipientList() const { return m_recipientList; }
    QListWidget *historyList() const { return m_historyList; }

    void sendNewsletter();
    void showPreviewModal();
    void showAiAnnouncementsDialog();
    void showAddSubscriberDialog();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    QWidget *buildEditorTab();
    QWidget *buildToolbox();
    QWidget *buildBlockWidget(int index);
    QWidget *buildSubscribersTab();
    QWidget *buildHistoryTab();
    void refreshBlocks();
    void refreshRecipients();
    void refreshHistory();

    // Both referenced objects must outlive the page. The container is declared first, so it is
    // bound before the notifier is.
    ProviderContainer &m_container;
    NewsletterEditorNotifier &m_editor;
    // The widget pointers have no default value, so construction must set them before an accessor
    // reads them.
    QTabWidget *m_tabs;
    QLineEdit *m_name;
    QLineEdit *m_subject;
    QWidget *m_toolbox;
    QList<QWidget *> m_entries;
    QListWidget *m_blocks;
    QLabel *m_emptyBlocks;
    QStackedWidget *m_blockStack;
    QStringList m_shownIds;
    QList<QVariantMap> m_recipients;
    QList<QVariantMap> m_history;
    QLineEdit *m_search;
    QLabel *m_recipientsHeading;
    QListWidget *m_recipientList;
    QStackedWidget *m_recipientStack;
    QListWidget *m_historyList;
    QStackedWidget *m_historyStack;
};

} // namespace newsletters
