/*
 * Shows one priest as a row with name, role and buttons to edit or delete. The tile holds a copy
 * of the priest from its construction and does not refresh its own labels. Both buttons start a
 * coroutine that waits for a dialog and passes a confirmed change to the priest list notifier. The
 * tile can be deleted during that wait, so the coroutines continue with local copies instead of
 * members.
 */
#include "features/parish_setup/presentation/widgets/priest_list_tile.h"

#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "base/utils/future_coroutine.h"
#include "kit/widgets/custom_confirm_dialog.h"
#include "features/parish_setup/presentation/dialogs/priest_form_dialog.h"
#include "features/parish_setup/presentation/notifiers/priest_list_notifier.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

PriestListTile::PriestListTile(ProviderContainer &container, const Priest &priest, const QString &parishId, QWidget *parent)
    : QFrame(parent), m_container(container), m_priest(priest), m_parishId(parishId), m_name(new QLabel), m_role(new QLabel)
{
    setObjectName(QStringLiteral("priestListTile"));
    const SorviaColors colors = themeOf(parent ? parent : this).colors;
    // The selector names this object because QLabel is itself a QFrame: a rule for plain QFrame
    // would draw the border around the labels too. It depends on the object name set above.
    setStyleSheet(QStringLiteral("QFrame#priestListTile { border: 1px solid %1; border-radius: 12px; }").arg(cssColor(colors.divider)));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(14, 10, 8, 10);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    auto *nameRow = new QHBoxLayout;
    m_name->setObjectName(QStringLiteral("priestName"));
    m_name->setText(displayName(priest));
    QFont bold = m_name->font();
    bold.setBold(true);
    m_name->setFont(bold);
    nameRow->addWidget(m_name);
    if (priest.isMain) {
        auto *star = new IconView(QStringLiteral("star"), 16);
        star->setObjectName(QStringLiteral("mainPriestStar"));
        star->setStyleSheet(QStringLiteral("color: #D4AF37;"));
        nameRow->addWidget(star);
    }
    // Takes up the spare width, so the star stays next to the name.
    nameRow->addStretch(1);
    texts->addLayout(nameRow);
    m_role->setObjectName(QStringLiteral("priestRole"));
    // Follows the same flag as the star, so the two agree.
    m_role->setText(priest.isMain ? QStringLiteral("Proboszcz") : QStringLiteral("Kapłan"));
    m_role->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(colors.muted)));
    texts->addWidget(m_role);
    row->addLayout(texts, 1);

    auto *editButton = new QToolButton;
    editButton->setObjectName(QStringLiteral("editPriestButton"));
    editButton->setAutoRaise(true);
    editButton->setToolTip(QStringLiteral("Edytuj"));
    editButton->setIcon(QIcon(sorviaIcon(QStringLiteral("edit"), colors.primary, 20)));
    // The returned future is dropped; nothing here waits for the dialog or learns its outcome.
    connect(editButton, &QToolButton::clicked, this, [this] { edit(); });
    row->addWidget(editButton);
    auto *deleteButton = new QToolButton;
    deleteButton->setObjectName(QStringLiteral("deletePriestButton"));
    deleteButton->setAutoRaise(true);
    deleteButton->setToolTip(QStringLiteral("Usuń"));
    deleteButton->setIcon(QIcon(sorviaIcon(QStringLiteral("delete"), colors.error, 20)));
    connect(deleteButton, &QToolButton::clicked, this, [this] { remove(); });
    row->addWidget(deleteButton);
}

// Joins title, first name and last name with single spaces: "ks.", "Jan" and "Nowak" give "ks. Jan
// Nowak".
QString PriestListTile::displayName(const Priest &p)
{
    return p.title.value_or(QString()) + QLatin1Char(' ') + p.firstName + QLatin1Char(' ') + p.lastName;
}

QFuture<void> PriestListTile::edit()
{
    // Copied before the wait: these locals live in the coroutine, while the members vanish with
    // the tile. Reading m_priest or m_container after co_await could touch a deleted object.
    ProviderContainer &container = m_container;
    const Priest priest = m_priest;
    const QString parishId = m_parishId;
    QFuture<std::optional<Priest>> dialog = PriestFormDialog::open(container, this, priest, parishId);
    const std::optional<Priest> edited = co_await dialog;
    // A dialog that ends without a priest changes nothing.
    if (edited)
        priestListNotifierProvider(container).updatePriest(*edited);
}

QFuture<void> PriestListTile::remove()
{
    ProviderContainer &container = m_container;
    const Priest priest = m_priest;
    const QString parishId = m_parishId;
    // Built from first and last name only, without the title that the tile shows.
    const QString message = QStringLiteral("Czy na pewno chcesz usunąć księdza ") + priest.firstName + QLatin1Char(' ') +
                            priest.lastName + QStringLiteral("?\n\nTa operacja przeniesie wpis do kosza.");
    QFuture<std::optional<bool>> asked = showCustomConfirmDialog(this, QStringLiteral("Usuń kapłana"), message);
    const std::optional<bool> answer = co_await asked;
    // Only an explicit yes deletes. The answer is optional, and both false and no answer compare
    // unequal to true.
    if (answer == true)
        priestListNotifierProvider(container).deletePriest(priest.id, parishId);
}
