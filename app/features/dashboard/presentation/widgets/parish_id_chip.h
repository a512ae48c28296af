#pragma once

#include "core/domain/parish_configuration.h"

#include <QLabel>
#include <QPointer>

#include <optional>

class ProviderContainer;

// A chip with the current parish's id: the first 8 characters, the whole id in the tooltip,
// and a click copies it to the clipboard.
class ParishIdChip : public QLabel {
    Q_OBJECT
public:
    explicit ParishIdChip(ProviderContainer &container, QWidget *parent = nullptr);

    static QString labelFor(const std::optional<ParishConfiguration> &parish);
    // Empty when there is no id to copy.
    static QString tooltipFor(const std::optional<ParishConfiguration> &parish);

    bool isCopyable() const { return !m_id.isEmpty(); }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void refresh();

    ProviderContainer &m_container;
    QString m_id;
};
