#pragma once

#include "base/providers/provider_container.h"
#include "features/ocr/data/models/ocr_models.h"

#include <QFuture>
#include <QObject>

#include <optional>

// Where one scan run stands; shared by the forms' single scan and the scan sheet.
struct ParishRecordProcessState {
    bool isProcessing = false;
    QString step;
    std::optional<ProcessParishRecordResponseDto> response;
    std::optional<QString> error;
    bool operator==(const ParishRecordProcessState &) const = default;
};

class ParishRecordProcessNotifier : public QObject {
    Q_OBJECT
public:
    static inline const QString stepScanning = QStringLiteral("Etap 1/2: Skanowanie i analiza obrazu...");
    static inline const QString stepRecognising = QStringLiteral("Etap 2/2: Rozpoznawanie i strukturyzacja pól aktów...");
    static inline const QString stepDone = QStringLiteral("Ukończono");

    explicit ParishRecordProcessNotifier(ProviderContainer &container) : m_container(container) {}

    const ParishRecordProcessState &state() const { return m_state; }
    // Runs one scan and publishes its stages; never fails to its caller.
    QFuture<void> process(OcrRequest request, QString sacramentType);

Q_SIGNALS:
    void stateChanged();

private:
    void publish(ParishRecordProcessState state);

    ProviderContainer &m_container;
    ParishRecordProcessState m_state;
};

extern const Provider<ParishRecordProcessNotifier> parishRecordProcessNotifierProvider;
