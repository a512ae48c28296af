/*
 * Declares the e-mail preview panel together with two lookups that style it: one resolves a theme
 * to names and three colours, the other resolves a view mode to a label, an icon, a width limit
 * and a compact flag. The panel's own state is small: the editing flag, the theme, the mode and
 * the pulpit text; beyond that it holds references to the container and the hub notifier, and
 * pointers to its widgets. Sending is declared in two steps, the public handleSend() and the
 * private sendConfirmed().
 */
#pragma once

#include "base/providers/provider_container.h"
#include "kit/widgets/app_dialog.h"

#include <QColor>
#include <QFrame>
#include <QList>
#include <QPointer>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace marketing {

class MarketingHubNotifier;

enum class LiturgicalTheme { classic, marian, lent, ordinary, pentecost };
struct LiturgicalThemeInfo {
    QString displayName;
    QString colorName;
    QColor primaryColor;
    QColor secondaryColor;
    QColor accentColor;
};
const LiturgicalThemeInfo &themeInfo(LiturgicalTheme theme);

enum class CanvaViewMode { desktop, mobile, printA4 };
struct CanvaViewModeInfo {
    QString label;
    QString icon;
    int maxWidth;
    bool compact;
};
const CanvaViewModeInfo &viewModeInfo(CanvaViewMode mode);

// The four lines of the parish web site's widget code, the same for every parish.
QString marketingEmbedCode(const QString &webAddress);

// The draft drawn as the e-mail the parishioner receives, with the office's last steps:
// editing, theme and width, pulpit text, notice, embed code and the send.
class MarketingCanvaPreview : public QFrame {
    Q_OBJECT
public:
    explicit MarketingCanvaPreview(ProviderContainer &container, QWidget *parent = nullptr);

    bool isEditing() const { return m_editing; }
    LiturgicalTheme selectedTheme() const { return m_theme; }
    CanvaViewMode viewMode() const { return m_mode; }
    void setSelectedTheme(LiturgicalTheme theme);
    void setViewMode(CanvaViewMode mode);
    void toggleEditing();

    // These getters hand out the panel's live widgets, not copies, so a caller that changes one
    // changes what is on screen.
    QPushButton *sendButton() const { return m_send; }
    QPushButton *editToggle() const { return m_edit; }
    QLineEdit *subjectField() const { return m_subjectField; }
    QPlainTextEdit *contentField() const { return m_contentField; }
    QWidget *emailCard() const { return m_card; }
    QWidget *goalBox() const { return m_goalBox; }
    QProgressBar *goalBar() const { return m_bar; }
    // The dialog of the send confirmation on show, if any.
    AppDialog *confirmation() const { return m_confirmation; }

    void handleSend();
    void copyPulpitText();
    void showEmbedCodeModal();
    void showPrintNoticeDialog();
    void showOfferingPreviewDialog(std::optional<int> amount);

private:
    void refresh();
    void applyLook();
    void sendConfirmed(int count);

    // Both are references, so the container and the notifier have to outlive the panel.
    ProviderContainer &m_container;
    MarketingHubNotifier &m_hub;
    bool m_editing = false;
    LiturgicalTheme m_theme = LiturgicalTheme::classic;
    CanvaViewMode m_mode = CanvaViewMode::desktop;
    QString m_pulpitText;

    // The raw widget pointers from here to m_footer have no initial value; the constructor has to
    // set them before a getter is called.
    QWidget *m_eye;
    QList<QPushButton *> m_modeButtons;
    QToolButton *m_themeSelector;
    QPushButton *m_edit;
    QPushButton *m_send;
    QWidget *m_card;
    QWidget *m_banner;
    QLabel *m_parishName;
    QLabel *m_city;
    QLabel *m_subject;
    QLineEdit *m_subjectField;
    QLabel *m_date;
    QLabel *m_typeBadge;
    QLabel *m_body;
    QPlainTextEdit *m_contentField;
    QWidget *m_goalBox;
    QLabel *m_goalTitle;
    QLabel *m_collected;
    QLabel *m_goal;
    QProgressBar *m_bar;
    QLabel *m_account;
    QLabel *m_footer;
    // A QPointer turns null by itself once the dialog is deleted, which is how confirmation() can
    // report that none is on show.
    QPointer<AppDialog> m_confirmation;
    QPointer<QPushButton> m_confirmButton;
};

} // namespace marketing
