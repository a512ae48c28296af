#pragma once

#include <QFuture>
#include <QWidget>

class ProviderContainer;
class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QVBoxLayout;

namespace parishioner {

// The parish's prayer requests, to post one's own and to join in prayer for others'.
class CommunityPrayerWallPage : public QWidget {
    Q_OBJECT
public:
    explicit CommunityPrayerWallPage(ProviderContainer &container, QWidget *parent = nullptr);
    QFuture<void> openAddDialog();

private:
    void rebuild();

    ProviderContainer &m_container;
    QVBoxLayout *m_list;
    bool m_pending = false;
};

// The add form of the prayer wall; it closes itself once a request was added.
class PrayerRequestDialog : public QWidget {
    Q_OBJECT
public:
    explicit PrayerRequestDialog(ProviderContainer &container, QWidget *parent = nullptr);
    QPlainTextEdit *contentField() const { return m_content; }
    QLineEdit *nameField() const { return m_name; }
    QCheckBox *anonymousBox() const { return m_anonymous; }
    QPushButton *addButton() const { return m_add; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    void submit();

    ProviderContainer &m_container;
    QPlainTextEdit *m_content;
    QLineEdit *m_name;
    QCheckBox *m_anonymous;
    QPushButton *m_add;
    QPushButton *m_cancel;
};

} // namespace parishioner
