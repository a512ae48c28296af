/*
 * Lets the user tick which parishes belong to one diocese and sends the whole ticked set to the
 * service in a single call. The ticks live in m_selected rather than in the check boxes: refresh
 * throws the rows away and builds them again from m_selected, the search text and m_saving, so
 * whatever changes one of these ends in a refresh. The search narrows the rows shown but leaves
 * the selection alone. Saving locks the controls until the call settles, then either closes the
 * dialog with true or shows the error and unlocks them.
 */
#include "features/superadmin/presentation/dialogs/assign_parishes_dialog.h"

#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/ui/snack_bar.h"
#include "base/utils/polish_address.h"
#include "features/superadmin/presentation/providers/superadmin_providers.h"
#include "features/superadmin/presentation/widgets/console_parts.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

using namespace console;

AssignParishesToDioceseDialog::AssignParishesToDioceseDialog(ProviderContainer &container,
                                                             QList<SuperadminParishOverview> parishes, QString diocese,
                                                             QWidget *parent)
    : QWidget(parent), m_container(container), m_parishes(std::move(parishes)), m_diocese(std::move(diocese))
{
    setObjectName(QStringLiteral("assignParishesDialog"));
    setAutoFillBackground(true);
    // The added 48 and 40 are the layout margins, 24 left and right and 20 top and bottom, so a
    // window of 628 by 560 leaves 580 by 520 for the content.
    setFixedSize(580 + 48, 520 + 40);
    // Starts with the parishes already in this diocese ticked. The contains test keeps each id
    // once even if the list repeats a parish, because the counter and the save label show the size
    // of m_selected.
    for (const auto &p : std::as_const(m_parishes))
        if (belongs(p) && !m_selected.contains(p.parishId))
            m_selected << p.parishId;

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 20);
    auto *head = new QHBoxLayout;
    auto *icon = new IconView(QStringLiteral("account_balance"), 26);
    head->addWidget(icon);
    auto *titles = new QVBoxLayout;
    titles->addWidget(label(QStringLiteral("Przypisywanie parafii"), 18, true));
    titles->addWidget(colouredLabel(m_diocese, grey, 12));
    head->addLayout(titles, 1);
    column->addLayout(head);
    auto *intro = label(QStringLiteral("Zaznacz parafie podlegające jurysdykcji tej diecezji. Konto Kurii będzie miało "
                                       "wgląd wyłącznie w zaznaczone jednostki."),
                        12);
    intro->setWordWrap(true);
    column->addWidget(intro);
    m_search = console::searchField(QStringLiteral("Szukaj..."));
    m_search->setClearButtonEnabled(true);
    connect(m_search, &QLineEdit::textChanged, this, &AssignParishesToDioceseDialog::setSearch);
    column->addWidget(m_search);
    auto *line = new QHBoxLayout;
    // Created without text, like the save button below; refresh writes both captions because they
    // depend on the selection.
    m_counter = pill({}, gold);
    line->addWidget(m_counter);
    line->addStretch(1);
    auto *all = new QPushButton(QStringLiteral("Zaznacz widoczne"));
    all->setFlat(true);
    connect(all, &QPushButton::clicked, this, &AssignParishesToDioceseDialog::selectVisible);
    auto *none = new QPushButton(QStringLiteral("Odznacz widoczne"));
    none->setFlat(true);
    connect(none, &QPushButton::clicked, this, &AssignParishesToDioceseDialog::deselectVisible);
    line->addWidget(all);
    line->addWidget(none);
    column->addLayout(line);
    auto *listHost = new QWidget;
    m_list = new QVBoxLayout(listHost);
    m_list->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea;
    scroll->setWidget(listHost);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    column->addWidget(scroll, 1);
    m_error = console::errorBox();
    column->addWidget(m_error);
    auto *actions = new QHBoxLayout;
    actions->addStretch(1);
    m_cancel = new QPushButton(QStringLiteral("Anuluj"));
    connect(m_cancel, &QPushButton::clicked, this, [this] { closeDialog(this, false); });
    m_save = new BusyPushButton({}, navy);
    connect(m_save, &QPushButton::clicked, this, &AssignParishesToDioceseDialog::save);
    actions->addWidget(m_cancel);
    actions->addWidget(m_save);
    column->addLayout(actions);
    // Must come last: refresh uses the counter, both buttons and the list layout, and those
    // pointers are unset until the lines above have run.
    refresh();
}

QFuture<std::optional<bool>> AssignParishesToDioceseDialog::show(QWidget *context, ProviderContainer &container,
                                                                 const QList<SuperadminParishOverview> &parishes,
                                                                 const QString &diocese)
{
    return showDialog(context, new AssignParishesToDioceseDialog(container, parishes, diocese));
}

bool AssignParishesToDioceseDialog::belongs(const SuperadminParishOverview &p) const
{
    // Blanks around either name are ignored but case counts, so " X " matches "X" while "x" does
    // not. A parish without a diocese never belongs.
    return p.diocese && p.diocese->trimmed() == m_diocese.trimmed();
}

QList<SuperadminParishOverview> AssignParishesToDioceseDialog::filteredParishes() const
{
    const QString q = m_query.trimmed().toLower();
    // A blank query, such as three spaces, means no filter and gives the full list in its original
    // order.
    if (q.isEmpty())
        return m_parishes;
    QList<SuperadminParishOverview> out;
    // One matching field is enough: name, deanery, e-mail or diocese. A missing deanery or diocese
    // is read as empty text, which cannot contain the non-empty query, so it never causes a match.
    for (const auto &p : m_parishes)
        if (p.parishName.toLower().contains(q) || p.deanery.value_or(QString()).toLower().contains(q) ||
            p.userEmail.toLower().contains(q) || p.diocese.value_or(QString()).toLower().contains(q))
            out << p;
    return out;
}

void AssignParishesToDioceseDialog::setSearch(const QString &text)
{
    m_query = text;
    // When the call comes from the search field the texts are already equal and nothing is set.
    // When code calls this directly, setText fires textChanged and enters this method once more
    // with equal text, so the recursion stops there.
    if (m_search->text() != text)
        m_search->setText(text);
    refresh();
}

void AssignParishesToDioceseDialog::toggle(const QString &parishId, bool on)
{
    if (on && !m_selected.contains(parishId))
        m_selected << parishId;
    else if (!on)
        m_selected.removeAll(parishId);
    // Runs from the toggled signal of a check box inside a row that refresh is about to replace.
    // Waiting for the event loop lets that signal finish before its sender goes away.
    QTimer::singleShot(0, this, &AssignParishesToDioceseDialog::refresh);
}

void AssignParishesToDioceseDialog::selectVisible()
{
    // Adds to the selection instead of replacing it, so parishes ticked earlier and now hidden by
    // the search stay ticked.
    for (const auto &p : filteredParishes())
        if (!m_selected.contains(p.parishId))
            m_selected << p.parishId;
    refresh();
}

void AssignParishesToDioceseDialog::deselectVisible()
{
    // Only the rows that pass the search lose their tick; hidden ones keep theirs. With no search
    // this empties the selection.
    for (const auto &p : filteredParishes())
        m_selected.removeAll(p.parishId);
    refresh();
}

// Looks through the full list, not the filtered one, so the answer does not depend on the search.
// An unknown id and a parish without a diocese both give an empty string.
QString AssignParishesToDioceseDialog::badgeOf(const QString &parishId) const
{
    for (const auto &p : m_parishes)
        if (p.parishId == parishId)
            return belongs(p) ? QStringLiteral("Aktualna diecezja") : p.diocese.value_or(QString());
    return {};
}

void AssignParishesToDioceseDialog::refresh()
{
    // Both numbers ignore the search: with 3 of 12 parishes ticked it reads 3 z 12 even when a
    // single row is shown.
    m_counter->setText(QStringLiteral("Przypisano: ") + QString::number(m_selected.size()) + QStringLiteral(" z ") +
                       QString::number(m_parishes.size()));
    m_save->setLabel(QStringLiteral("✓ Zapisz (") + QString::number(m_selected.size()) + QLatin1Char(')'));
    m_save->setBusy(m_saving);
    m_save->setEnabled(!m_saving);
    m_cancel->setEnabled(!m_saving);
    clearLayout(m_list);
    const QList<SuperadminParishOverview> shown = filteredParishes();
    if (shown.isEmpty()) {
        auto *l = label(QStringLiteral("Brak parafii spełniających kryteria wyszukiwania."));
        l->setAlignment(Qt::AlignCenter);
        m_list->addWidget(l);
    }
    for (const auto &p : shown) {
        auto *row = new QWidget;
        row->setObjectName(QStringLiteral("assignRow"));
        auto *h = new QHBoxLayout(row);
        h->setContentsMargins(0, 4, 0, 4);
        auto *box = new QCheckBox;
        box->setObjectName(QStringLiteral("assignBox"));
        box->setProperty("parishId", p.parishId);
        // Set before the signal is connected, so restoring a tick while building rows does not
        // call toggle and queue another refresh.
        box->setChecked(m_selected.contains(p.parishId));
        box->setEnabled(!m_saving);
        // The id is copied into the lambda because p refers to a list that ends with this method,
        // while the check box lives on.
        connect(box, &QCheckBox::toggled, this, [this, id = p.parishId](bool on) { toggle(id, on); });
        h->addWidget(box);
        auto *texts = new QVBoxLayout;
        texts->addWidget(label(p.parishName, 13, m_selected.contains(p.parishId)));
        auto *sub = new QHBoxLayout;
        if (const QString deanery = polish_address::deaneryName(p.deanery.value_or(QString())); !deanery.isEmpty())
            sub->addWidget(colouredLabel(QStringLiteral("Dekanat: ") + deanery, grey, 11));
        sub->addWidget(colouredLabel(p.userEmail, grey, 11));
        if (belongs(p))
            sub->addWidget(pill(QStringLiteral("Aktualna diecezja"), green));
        else if (p.diocese && !p.diocese->isEmpty())
            sub->addWidget(pill(*p.diocese, grey));
        sub->addStretch(1);
        texts->addLayout(sub);
        h->addLayout(texts, 1);
        m_list->addWidget(row);
    }
    // Takes up the spare height so that a few rows stay at the top instead of spreading out.
    m_list->addStretch(1);
}

void AssignParishesToDioceseDialog::save()
{
    if (m_saving)
        return;
    // Set before refresh, which reads it to show the busy state and to disable both buttons and
    // the row check boxes.
    m_saving = true;
    setError(m_error, {});
    refresh();
    // A copy fixes what was sent, so the success text counts the same ids even if m_selected
    // changes while the call runs. An empty selection is sent as well.
    const QStringList ids = m_selected;
    onSettled<QJsonObject>(
        superadminServiceProvider(m_container).assignParishesToDiocese(m_diocese, ids), this,
        [this, ids](const QJsonObject &answer) {
            // Marks the shared parish overview as stale, since the assignments it holds have just
            // changed.
            m_container.invalidate(superadminParishesOverviewProvider);
            // The server's own message wins; the text with the count is used only when the answer
            // has no string under that key.
            const QJsonValue message = answer.value(QStringLiteral("message"));
            snackBarMessengerProvider(m_container)
                .showSuccess(message.isString() ? message.toString()
                                                : QStringLiteral("Pomyślnie przyporządkowano ") +
                                                      QString::number(ids.size()) + QStringLiteral(" parafii do ") +
                                                      m_diocese + QLatin1Char('.'));
            closeDialog(this, true);
        },
        [this](const QString &error) {
            // Cleared before refresh so the controls come back. The ticks are still in m_selected,
            // so the user can try again without choosing anew.
            m_saving = false;
            setError(m_error, QStringLiteral("Błąd zapisu przyporządkowania: ") + error);
            refresh();
        });
}
