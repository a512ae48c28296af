#pragma once

#include "kit/widgets/state_view_frame.h"

#include <functional>

class EntranceAnimation;
class QLabel;
class QPushButton;

// What a list shows when it has no rows, or none that match: a mark, a title, a message
// and, when both a label and an action are given, a button.
class EmptyStateView : public StateViewFrame {
    Q_OBJECT
public:
    struct Options {
        QString icon;                   // name in the icon set
        QWidget *iconWidget = nullptr;  // a ready-made mark shown instead of the icon
        QString title;
        QString message;
        QString actionLabel = {};
        std::function<void()> onAction = {};
    };

    explicit EmptyStateView(Options options, QWidget *parent = nullptr);

    QPushButton *actionButton() const { return m_button; }
    QLabel *iconLabel() const { return m_icon; }
    QWidget *iconWidget() const { return m_options.iconWidget; }
    int markIconSize() const { return isCompact() ? 30 : 44; }
    EntranceAnimation *entrance() const { return m_entrance; }

protected:
    void applySizes(bool compact) override;

private:
    Options m_options;
    QLabel *m_icon = nullptr;
    QPushButton *m_button = nullptr;
    EntranceAnimation *m_entrance;
};

// The card file is loading, or filling after a parish switch.
class KartotekaLoadingView : public StateViewFrame {
    Q_OBJECT
public:
    KartotekaLoadingView(const QString &title,
                         const QString &message = QStringLiteral(
                             "Prosimy o chwilę cierpliwości, wczytujemy teraz Twoje dane..."),
                         bool showSyncBadge = true,
                         const QString &syncBadgeLabel = QStringLiteral("Synchronizacja z bazą"),
                         QWidget *parent = nullptr);

    QWidget *syncBadge() const { return m_badge; }
    QLabel *syncBadgeLabel() const { return m_badgeLabel; }
    EntranceAnimation *entrance() const { return m_entrance; }

protected:
    void applySizes(bool compact) override;

private:
    QWidget *m_spinnerHost;
    QWidget *m_badge = nullptr;
    QLabel *m_badgeLabel = nullptr;
    EntranceAnimation *m_entrance;
};

// No parish is available yet (or the printouts lack a configured parish).
class ParishPlaceholder : public StateViewFrame {
    Q_OBJECT
public:
    ParishPlaceholder(const QString &title, const QString &message, const QString &icon, QWidget *parent = nullptr);

    QLabel *iconLabel() const { return m_icon; }

protected:
    void applySizes(bool compact) override;

private:
    QString m_iconName;
    QLabel *m_icon;
};
