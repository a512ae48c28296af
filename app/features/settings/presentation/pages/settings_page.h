#pragma once

#include <QAbstractButton>
#include <QFuture>
#include <QPointer>
#include <QWidget>

#include <functional>

class ProviderContainer;
class QLabel;
class QScrollArea;
class Router;
class SecuritySwitch;
class SettingsGlassSection;

// One row of a settings group: icon, title and subtitle, then a chevron or a switch.
class SettingsRow : public QAbstractButton {
    Q_OBJECT
public:
    SettingsRow(const QString &icon, const QString &title, const QString &subtitle, QWidget *trailing = nullptr,
                QWidget *parent = nullptr);

    QString title() const { return text(); }
    QString subtitle() const;
    void setSubtitle(const QString &subtitle);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QLabel *m_subtitle;
};

// One option of a choice card (theme or language); the selected one is filled.
class SettingsChoiceOption : public QAbstractButton {
    Q_OBJECT
public:
    SettingsChoiceOption(const QString &icon, const QString &label, bool selected, QWidget *parent = nullptr);

    bool isSelected() const { return m_selected; }
    QSize sizeHint() const override { return {96, 34}; }
    QSize minimumSizeHint() const override { return {40, 34}; }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_icon;
    bool m_selected;
};

// "/settings": the parish office's configuration in groups of rows, then the theme and the
// language. It keeps no state: it follows the switches, the delivery mode, the theme and the
// language as they change.
class SettingsPage : public QWidget {
    Q_OBJECT
public:
    // What the page asks of the program; tests replace the clean-up.
    struct Hooks {
        std::function<QFuture<int>()> purgeScans;
        static Hooks program();
    };

    SettingsPage(ProviderContainer &container, Router &router, QWidget *parent = nullptr);
    SettingsPage(ProviderContainer &container, Router &router, Hooks hooks, QWidget *parent = nullptr);

    // The group cards in order, then the theme and language cards.
    QList<SettingsGlassSection *> sections() const;
    // The row with that object name ("paletteRow", "pushRow", …), or none.
    SettingsRow *row(const QString &name) const;
    SecuritySwitch *pushSwitch() const { return m_pushSwitch; }
    // The options of the theme card ("system", "light", "dark") or the language card
    // ("system", "pl", "en", "it"), in order.
    QList<SettingsChoiceOption *> themeOptions() const;
    QList<SettingsChoiceOption *> languageOptions() const;

    // The dialog frame of the account and backup rows: the content in a scroll view, a
    // "Zamknij" button, at most 720 wide. Completes when it closes.
    static QFuture<void> showSettingsDialog(QWidget *context, QWidget *content, const QString &title);

    // The actions behind rows that run work of their own.
    QFuture<void> printShortcutsSheet();
    QFuture<void> clearScanCache();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // What the page was built for: the language, the theme and the width class it found.
    QString context() const;
    void rebuildIfContextChanged();
    void rebuild();
    void refreshWatched();
    QWidget *buildList();
    QWidget *shortcutsGroup();
    QWidget *parishGroup();
    QWidget *documentsGroup();
    QWidget *systemGroup();
    QWidget *themeCard();
    QWidget *languageCard();
    SettingsRow *navRow(const QString &name, const QString &icon, const QString &title, const QString &subtitle,
                        std::function<void()> onTap);
    QString deliverySubtitle() const;

    ProviderContainer &m_container;
    Router &m_router;
    Hooks m_hooks;
    QPointer<QWidget> m_body;
    QString m_builtFor;
    QLabel *m_title = nullptr;
    SecuritySwitch *m_pushSwitch = nullptr; // of the current body
    QPointer<SettingsRow> m_deliveryRow;
};
