/*
 * Shows a shortened parish id and copies the full one on a left click. The constructor and each
 * stateChanged of the current parish notifier run refresh, which stores the id in m_id and derives
 * text, tooltip, cursor and the "copyable" property from the same state. The mouse handler then
 * needs only m_id.
 */
#include "features/dashboard/presentation/widgets/parish_id_chip.h"

#include "core/providers/current_parish_provider.h"
#include "kit/theme/app_theme.h"
#include "kit/ui/snack_bar.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMouseEvent>

namespace {
QString idOf(const std::optional<ParishConfiguration> &parish) { return parish ? parish->id : QString(); }
} // namespace

QString ParishIdChip::labelFor(const std::optional<ParishConfiguration> &parish)
{
    const QString id = idOf(parish);
    // An id of "12345678-90ab" gives "ID parafii: 12345678"; no parish and an empty id both give
    // the dash.
    return QStringLiteral("ID parafii: ") + (id.isEmpty() ? QStringLiteral("—") : id.left(8));
}

QString ParishIdChip::tooltipFor(const std::optional<ParishConfiguration> &parish)
{
    const QString id = idOf(parish);
    if (id.isEmpty())
        return {};
    return QStringLiteral("Pełne ID: ") + id + QStringLiteral("\nDotknij, aby skopiować");
}

ParishIdChip::ParishIdChip(ProviderContainer &container, QWidget *parent) : QLabel(parent), m_container(container)
{
    setObjectName(QStringLiteral("parishIdChip"));
    setTextFormat(Qt::PlainText);
    setFont(themeFont(13, QFont::DemiBold));
    connect(&currentParishProvider(container), &CurrentParishNotifier::stateChanged, this, &ParishIdChip::refresh);
    refresh();
}

void ParishIdChip::refresh()
{
    const auto &parish = currentParishProvider(m_container).state();
    m_id = idOf(parish);
    setText(labelFor(parish));
    setToolTip(tooltipFor(parish));
    setCursor(m_id.isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
    setProperty("copyable", !m_id.isEmpty());
    // Style sheet rules that depend on a dynamic property are not re-evaluated when it changes, so
    // this follows setProperty.
    repolish(this);
}

void ParishIdChip::mouseReleaseEvent(QMouseEvent *event)
{
    QLabel::mouseReleaseEvent(event);
    // Releasing outside the chip cancels the copy, as with a button.
    if (m_id.isEmpty() || event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    QGuiApplication::clipboard()->setText(m_id);
    if (isVisible())
        snackBarMessengerProvider(m_container).show(QStringLiteral("Skopiowano ID parafii do schowka"),
                                                    std::chrono::seconds(4));
}
