#pragma once

#include "core/services/device_id_service.h"

// A device whose identity is a fixed text.
class FixedDeviceId : public DeviceIdService {
public:
    explicit FixedDeviceId(QString id) : m_id(std::move(id)) {}
    Result<QString> getDeviceId() override { return m_id; }

private:
    QString m_id;
};
