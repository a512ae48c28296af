#pragma once

#include "core/providers/provider_container.h"

#include <QObject>
#include <QString>

#include <optional>

struct LogoState {
    std::optional<QString> logoPath = std::nullopt;
    bool isLoading = false;
    std::optional<QString> error = std::nullopt;

    bool operator==(const LogoState &) const = default;
};

// The current parish's logo as the screens know it.
class LogoNotifier : public QObject {
    Q_OBJECT
public:
    explicit LogoNotifier(QObject *parent = nullptr) : QObject(parent) {}

    const LogoState &state() const { return m_state; }
    void setState(LogoState state);

Q_SIGNALS:
    void stateChanged();

private:
    LogoState m_state;
};

extern const Provider<LogoNotifier> logoNotifierProvider;
