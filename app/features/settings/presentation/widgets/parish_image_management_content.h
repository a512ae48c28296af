/*
 * Declares the widget that manages one parish image and two subclasses that only fix which image
 * it is. The base class does all the work; its accessors hand out the inner widgets, which it
 * continues to own.
 */
#pragma once

#include "base/providers/provider_container.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QStackedWidget;
class QToolButton;
class ParishImageNotifier;

// The current logo or signature with its state and actions, driven by its notifier: an error
// banner, then one of the views "loading", "empty_zone" or the loaded one.
class ParishImageManagementContent : public QWidget {
    Q_OBJECT
public:
    // Selects the notifier, texts, icon, object names and preview widget. It is set at
    // construction and not changed afterwards.
    enum class Kind { Logo, Signature };

    ParishImageManagementContent(ProviderContainer &container, Kind kind, QWidget *parent = nullptr);

    // "loading", "empty_zone", "logo_loaded" or "signature_loaded".
    QString currentViewKey() const;
    QWidget *errorBanner() const { return m_banner; }
    QLabel *errorLabel() const { return m_errorText; }
    QPushButton *retryButton() const { return m_retry; }
    QToolButton *hideErrorButton() const { return m_hideError; }
    QWidget *emptyZone() const { return m_emptyZone; }
    QPushButton *changeButton() const { return m_change; }
    QPushButton *removeButton() const { return m_remove; }
    // Null until a path has been shown, and a different widget after the path changes, so callers
    // should not hold on to the pointer.
    QWidget *preview() const { return m_preview; }

private:
    void refresh();
    void showView(int index);
    ParishImageNotifier &notifier() const;
    std::optional<QString> path() const;

    // Held by reference and used on every click and refresh, so the container must outlive the
    // widget.
    ProviderContainer &m_container;
    Kind m_kind;
    QWidget *m_banner;
    QLabel *m_errorText;
    QPushButton *m_retry;
    QToolButton *m_hideError;
    QStackedWidget *m_views;
    QWidget *m_emptyZone;
    QWidget *m_loaded;
    QWidget *m_previewHolder;
    QWidget *m_preview = nullptr;
    // The path m_preview was built for. It can differ from the notifier's current path while
    // loading or when there is no image.
    std::optional<QString> m_previewPath;
    QPushButton *m_change;
    QPushButton *m_remove;
};

class ParishLogoManagementContent : public ParishImageManagementContent {
    Q_OBJECT
public:
    explicit ParishLogoManagementContent(ProviderContainer &container, QWidget *parent = nullptr)
        : ParishImageManagementContent(container, Kind::Logo, parent)
    {
    }
};

class ParishSignatureManagementContent : public ParishImageManagementContent {
    Q_OBJECT
public:
    explicit ParishSignatureManagementContent(ProviderContainer &container, QWidget *parent = nullptr)
        : ParishImageManagementContent(container, Kind::Signature, parent)
    {
    }
};
