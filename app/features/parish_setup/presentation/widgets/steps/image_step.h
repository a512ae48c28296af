#pragma once

#include "base/providers/provider_container.h"
#include "features/parish_setup/presentation/providers/parish_image_actions.h"

#include <QFuture>
#include <QWidget>

#include <optional>

class QLabel;
class QStackedWidget;
class ImagePreview;
class LiquidHoverExpandButton;

// The logo step and the signature step: the image the parish has, and adding, changing and
// removing it through the settings' image handling. The path in use also goes into the setup
// state, so that the configuration the wizard saves carries it.
class ImageStep : public QWidget {
    Q_OBJECT
public:
    using Kind = ParishImageActions::Kind;

    ImageStep(ProviderContainer &container, Kind kind, QWidget *parent = nullptr);

    // The notifier's path when set, else the setup state's configuration's.
    std::optional<QString> shownPath() const;
    QFuture<void> pick();
    // Asks first; only a yes removes.
    QFuture<void> remove();

    // "loading", "empty" or "present".
    QString shownBody() const;
    ImagePreview *preview() const { return m_preview; }
    QLabel *errorLabel() const { return m_error; }
    LiquidHoverExpandButton *addButton() const { return m_add; }
    LiquidHoverExpandButton *removeButton() const { return m_remove; }
    LiquidHoverExpandButton *changeButton() const { return m_change; }

protected:
    void showEvent(QShowEvent *event) override;

private:
    struct Texts;
    static const Texts &textsFor(Kind kind);
    void refresh();
    void follow();
    std::optional<QString> notifierPath() const;
    bool notifierLoading() const;
    std::optional<QString> notifierError() const;

    ProviderContainer &m_container;
    Kind m_kind;
    QStackedWidget *m_bodies;
    ImagePreview *m_preview;
    QLabel *m_error;
    LiquidHoverExpandButton *m_add = nullptr;
    LiquidHoverExpandButton *m_remove = nullptr;
    LiquidHoverExpandButton *m_change = nullptr;
    bool m_following = false;
    std::optional<QString> m_lastNotifierPath;
};

class LogoStep : public ImageStep {
    Q_OBJECT
public:
    explicit LogoStep(ProviderContainer &container, QWidget *parent = nullptr) : ImageStep(container, Kind::Logo, parent) {}
};

class SignatureStep : public ImageStep {
    Q_OBJECT
public:
    explicit SignatureStep(ProviderContainer &container, QWidget *parent = nullptr)
        : ImageStep(container, Kind::Signature, parent)
    {
    }
};
