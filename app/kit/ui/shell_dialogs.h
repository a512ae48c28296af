#pragma once

#include "base/providers/provider_container.h"

#include <QDateTime>
#include <QFuture>
#include <QStringList>

#include <optional>

class QWidget;

// The windows the shell opens for other parts of the program: the search palette, the
// assistant panel, the support contact form and the intention form. The program's wiring
// puts its own in place; this base only records what was asked for (the shell's tests read it).
class ShellDialogs {
public:
    virtual ~ShellDialogs() = default;

    virtual void showSpotlight(QWidget *context);
    virtual void showAgentSheet(QWidget *context);
    virtual void showSupportContactDialog(QWidget *context);
    // The day of the intention, at the moment the caller chose (the dashboard passes now).
    // Completes with the booked intention's description, or none when nothing was booked.
    virtual QFuture<std::optional<QString>> showIntentionForm(QWidget *context, const QDateTime &day,
                                                              const QString &massTime);

    // What was asked for, in order ("spotlight", "assistant", "support", "intention").
    const QStringList &requests() const { return m_requests; }

private:
    void record(const QString &request);

    QStringList m_requests;
};

extern const Provider<ShellDialogs> shellDialogsProvider;
