#pragma once

#include <QObject>
#include <QString>
#include <optional>

struct ImportProgressState {
    int processed = 0;
    int total = 0;
    std::optional<QString> message;
    bool operator==(const ImportProgressState &) const = default;
};

// The progress of one import run; the progress dialog only reads it.
class ImportProgress : public QObject {
    Q_OBJECT
public:
    const ImportProgressState &state() const { return m_state; }
    void publish(const ImportProgressState &state)
    {
        m_state = state;
        Q_EMIT changed(m_state);
    }
    // processed / total, 0 while the total is below 1.
    double fraction() const { return m_state.total < 1 ? 0.0 : double(m_state.processed) / m_state.total; }

Q_SIGNALS:
    void changed(const ImportProgressState &state);

private:
    ImportProgressState m_state;
};
