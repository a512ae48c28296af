/*
 * Shows the newsletter recipients as a searchable list and lets the office add, edit, remove,
 * import, export and test-mail them. The hub notifier holds the data: refresh() reads its state,
 * filters it by m_query and m_group and hands the rows to SubscriberListModel, which
 * SubscriberRowDelegate paints. The row buttons are painted, not widgets, so the delegate matches
 * a mouse release against the same rectangles and emits actionTriggered, which runRowAction()
 * turns into a dialog or a send. Edits go to the hub, whose stateChanged signal runs refresh()
 * again; the tab doesn't change the rows itself.
 */
#include "features/marketing/presentation/widgets/marketing_subscribers_tab.h"

#include "base/platform/clipboard.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/widgets/app_dialog.h"
#include "kit/widgets/custom_confirm_dialog.h"
#include "kit/widgets/empty_state_view.h"
#include "kit/widgets/tap_scale.h"
#include "kit/widgets/widget_kit.h"
#include "features/families/presentation/providers/family_providers.h"
#include "features/marketing/domain/entities/subscriber_list.h"
#include "features/marketing/presentation/providers/marketing_hub_provider.h"
#include "features/marketing/presentation/widgets/marketing_ui.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>

namespace marketing {

// Swaps the whole row set at once. The reset pair has to enclose the assignment so that an
// attached view drops its old indexes instead of asking for rows that are gone.
void SubscriberListModel::setRows(QList<QVariantMap> rows)
{
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

// Turns one stored map into the texts the delegate paints, one role per piece. An invalid index or
// a row past the end gives an empty QVariant.
QVariant SubscriberListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const QVariantMap &s = m_rows.at(index.row());
    auto text = [&s](const char *key, const char *fallback) {
        const QString v = s.value(QLatin1String(key)).toString();
        return v.isEmpty() && fallback ? QString::fromUtf8(fallback) : v;
    };
    switch (role) {
    case Qt::DisplayRole:
        return subscriberTitle(s);
    case EmailRole:
        return text("email", nullptr);
    case GroupRole:
        // The default stands in for a missing key only: a record whose group is present but empty
        // keeps an empty group. Source and date in the subtitle follow the same rule.
        return s.contains(QStringLiteral("group")) ? text("group", nullptr) : QStringLiteral("Parafianie");
    case SubtitleRole:
        return text("email", nullptr) + QStringLiteral(" • Źródło: ")
            + (s.contains(QStringLiteral("source")) ? text("source", nullptr) : QStringLiteral("Sorvia"))
            + QStringLiteral(" • ") + (s.contains(QStringLiteral("date")) ? text("date", nullptr) : QStringLiteral("Dzisiaj"));
    case AvatarRole: {
        const QString name = text("name", nullptr);
        // The first letter of the name in upper case, so "anna" gives "A"; a record without a name
        // gets "@".
        return name.isEmpty() ? QStringLiteral("@") : name.left(1).toUpper();
    }
    case PendingRole:
        // Compares with the exact stored status text, the same one showEditSubscriberDialog()
        // tests. A different or missing status counts as not pending.
        return text("status", nullptr) == QStringLiteral("Oczekujący");
    default:
        return {};
    }
}

// The one source of the button positions: paint(), editorEvent() and helpEvent() all call it, so
// the drawn icon, the click area and the tooltip area can't drift apart. Buttons are laid out from
// the right edge, 30 pixels wide with 4 between them. In a row spanning x 0 to 599, remove starts
// at 557, edit at 523 and sendTest at 489.
QRect SubscriberRowDelegate::actionRect(const QRect &row, Action action)
{
    const int size = 30;
    // Relies on the enum values running sendTest 0, edit 1, remove 2. Reordering the enum moves
    // the buttons.
    const int index = 2 - int(action); // remove rightmost
    return QRect(row.right() - 12 - size * (index + 1) - 4 * index, row.center().y() - size / 2, size, size);
}

// The height is fixed because paint() places its text at fixed offsets (26 and 46 pixels from the
// top) and the list is set to uniform item sizes.
QSize SubscriberRowDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    return QSize(option.rect.width(), 64);
}

// Draws from both edges inwards: avatar and texts from the left, buttons and consent badge from
// the right, with the texts elided to fit between. The painter is shared with the view, so its
// state is saved first and restored at the end.
void SubscriberRowDelegate::paint(QPainter *p, const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    const SorviaTheme theme = themeOf(option.widget);
    const QRect r = option.rect;
    p->save();
    p->setRenderHint(QPainter::Antialiasing);
    p->setPen(theme.colors.divider);
    p->drawLine(r.bottomLeft(), r.bottomRight());
    const QRect avatar(r.left() + 12, r.center().y() - 18, 36, 36);
    p->setPen(Qt::NoPen);
    p->setBrush(widget_kit::withAlpha(theme.colors.primary, 0.12));
    p->drawEllipse(avatar);
    p->setPen(theme.colors.primary);
    p->setFont(themeFont(15, QFont::Bold));
    p->drawText(avatar, Qt::AlignCenter, index.data(SubscriberListModel::AvatarRole).toString());

    const int textLeft = avatar.right() + 12;
    // The text column ends 96 pixels before the first button, where the badge sits. With x running
    // from 0 to 599 it goes from 59 to 393.
    const int textRight = actionRect(r, Action::sendTest).left() - 96;
    p->setFont(themeFont(13, QFont::DemiBold));
    const QFontMetrics fm(p->font());
    // Holds back 120 pixels of the column for the group chip that follows the title; in the 600
    // pixel row the title gets 393 - 59 - 120 = 214. The floor of 40 keeps the width from turning
    // negative in a narrow window.
    const QString title = fm.elidedText(index.data(Qt::DisplayRole).toString(), Qt::ElideRight, std::max(40, textRight - textLeft - 120));
    p->setPen(theme.colors.heading);
    p->drawText(QPoint(textLeft, r.top() + 26), title);
    const QString group = index.data(SubscriberListModel::GroupRole).toString();
    p->setFont(themeFont(10, QFont::DemiBold));
    const QFontMetrics gm(p->font());
    // The chip starts where the elided title ends. fm still measures the title font although the
    // painter has moved on to the chip's smaller one, so the two metrics objects must not be
    // merged.
    const QRect chip(textLeft + fm.horizontalAdvance(title) + 8, r.top() + 12, gm.horizontalAdvance(group) + 12, 18);
    p->setPen(Qt::NoPen);
    p->setBrush(theme.colors.inputFill);
    p->drawRoundedRect(chip, 9, 9);
    p->setPen(theme.colors.muted);
    p->drawText(chip, Qt::AlignCenter, group);
    p->setFont(themeFont(11));
    const QFontMetrics sm(p->font());
    p->drawText(QPoint(textLeft, r.top() + 46),
                sm.elidedText(index.data(SubscriberListModel::SubtitleRole).toString(), Qt::ElideRight, std::max(40, textRight - textLeft)));

    const bool pending = index.data(SubscriberListModel::PendingRole).toBool();
    const QString badge = pending ? QStringLiteral("Oczekuje zgody") : QStringLiteral("✓ RODO OK");
    p->setFont(themeFont(10, QFont::Bold));
    // In the 600 pixel row the badge covers 385 to 480, leaving 8 pixels before the sendTest
    // button at 489.
    const QRect badgeRect(actionRect(r, Action::sendTest).left() - 104, r.center().y() - 10, 96, 20);
    p->setPen(Qt::NoPen);
    p->setBrush(pending ? QColor(0xFFFEF3C7) : QColor(0xFFD1FAE5));
    p->drawRoundedRect(badgeRect, 10, 10);
    p->setPen(pending ? QColor(0xFFB45309) : ui::darkGreen());
    p->drawText(badgeRect, Qt::AlignCenter, badge);
    const struct {
        Action action;
        const char *icon;
        QColor color;
    } buttons[] = {{Action::sendTest, "send", theme.colors.primary},
                   {Action::edit, "edit", theme.colors.muted},
                   {Action::remove, "delete", theme.colors.error}};
    for (const auto &b : buttons) {
        const QRect box = actionRect(r, b.action);
        // Taking 6 pixels off each side of the 30 pixel box leaves 18, the size the icon is
        // requested in, so the pixmap isn't stretched.
        p->drawPixmap(box.adjusted(6, 6, -6, -6), sorviaIcon(QLatin1String(b.icon), b.color, 18, 2.0));
    }
    p->restore();
}

// Acts on release and ignores other events, so one click fires one action. Returning true marks
// the event as handled; a release outside the three boxes returns false. The row sent is the
// position in the filtered model, not in the hub's full list.
bool SubscriberRowDelegate::editorEvent(QEvent *event, QAbstractItemModel *, const QStyleOptionViewItem &option,
                                        const QModelIndex &index)
{
    if (event->type() != QEvent::MouseButtonRelease)
        return false;
    const QPoint pos = static_cast<QMouseEvent *>(event)->position().toPoint();
    for (Action a : {Action::sendTest, Action::edit, Action::remove})
        if (actionRect(option.rect, a).contains(pos)) {
            Q_EMIT actionTriggered(index.row(), a);
            return true;
        }
    return false;
}

// Shows a tooltip for the painted button under the cursor, as there is no widget that could carry
// one. Elsewhere in the row the base class decides.
bool SubscriberRowDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                                      const QModelIndex &index)
{
    // Indexed by int(action), so the texts must stay in the order of the enum.
    static const QString tips[] = {QStringLiteral("Wyślij testowy biuletyn do tego odbiorcy"),
                                   QStringLiteral("Edytuj dane odbiorcy"), QStringLiteral("Usuń odbiorcę")};
    for (Action a : {Action::sendTest, Action::edit, Action::remove})
        if (actionRect(option.rect, a).contains(event->pos())) {
            QToolTip::showText(event->globalPos(), tips[int(a)], view);
            return true;
        }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

// Each name serves both as chip caption and as the filter value given to filterSubscribers(), so
// changing a caption here changes what is matched.
const QStringList &MarketingSubscribersTab::groupFilters()
{
    static const QStringList groups = {"Wszystkie", "Parafianie", "Rada Parafialna", "Wspólnoty i Grupy", "Darczyńcy",
                                       "Grupy modlitewne"};
    return groups;
}

namespace {

// Builds one figure card and hands its number label back through value, so the caller can update
// it later. The card has no parent yet; adding it to a layout that belongs to a widget gives it
// one.
QWidget *statCard(const QColor &color, const QString &icon, const QString &label, QLabel **value)
{
    auto *card = new QFrame;
    card->setObjectName(QStringLiteral("statCard"));
    // The #statCard selector limits the border and background to the card; without it the labels
    // inside would inherit them too.
    card->setStyleSheet(QStringLiteral("#statCard { background: palette(button); border: 1px solid palette(mid); border-radius: 14px; }"));
    auto *h = new QHBoxLayout(card);
    h->setContentsMargins(14, 12, 14, 12);
    auto *box = new QFrame;
    box->setFixedSize(38, 38);
    box->setStyleSheet(QStringLiteral("background: %1; border-radius: 10px;").arg(cssColor(widget_kit::withAlpha(color, 0.12))));
    auto *bl = new QHBoxLayout(box);
    bl->setContentsMargins(9, 9, 9, 9);
    bl->addWidget(ui::icon(icon, 20, color));
    h->addWidget(box);
    auto *v = new QVBoxLayout;
    v->setSpacing(0);
    *value = ui::plain({}, 22, QFont::Black, {}, false);
    (*value)->setObjectName(QStringLiteral("statValue"));
    v->addWidget(*value);
    // A narrow window gives the three cards little room: the caption wraps rather than being cut.
    QLabel *caption = ui::plain(label, 11, QFont::Normal, themeOf(nullptr).colors.muted, true);
    caption->setMinimumWidth(20);
    v->addWidget(caption);
    h->addLayout(v, 1);
    return card;
}

// Adds a caption and a prefilled line edit to the form. The caption also serves as accessible
// name, so a screen reader can tell the fields apart, and as placeholder when the field is empty.
QLineEdit *dialogField(QVBoxLayout *v, const QString &label, const QString &text)
{
    v->addWidget(ui::plain(label, 11, QFont::DemiBold));
    auto *field = new QLineEdit(text);
    field->setAccessibleName(label);
    field->setPlaceholderText(label);
    v->addWidget(field);
    return field;
}

} // namespace

// Builds the page from top to bottom: figures, toolbar, group chips, then the stack holding the
// list and its two empty states. Signals are connected along the way, but refresh() needs the
// figures, the model and the stack, so it is first called at the very end.
MarketingSubscribersTab::MarketingSubscribersTab(ProviderContainer &container, QWidget *parent)
    : QWidget(parent), m_container(container), m_hub(marketingHubProvider(container))
{
    setObjectName(QStringLiteral("marketingSubscribersTab"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *page = new QWidget;
    auto *v = new QVBoxLayout(page);
    v->setContentsMargins(0, 12, 0, 12);
    v->setSpacing(12);

    auto *figures = new QHBoxLayout;
    figures->setSpacing(12);
    QLabel *all = nullptr;
    QLabel *imported = nullptr;
    QLabel *consents = nullptr;
    figures->addWidget(statCard(themeOf(this).colors.primary, QStringLiteral("groups"), QStringLiteral("Wszyscy odbiorcy"), &all), 1);
    figures->addWidget(statCard(QColor(0xFF0D9488), QStringLiteral("contact_phone"), QStringLiteral("Import z Kartoteki"), &imported), 1);
    figures->addWidget(statCard(ui::green(), QStringLiteral("verified_user"), QStringLiteral("Zgody RODO"), &consents), 1);
    consents->setText(QStringLiteral("100%"));
    // The order matters: refresh() writes the total to position 0 and the number imported from the
    // card file to position 1.
    m_figures = {all, imported, consents};
    v->addLayout(figures);

    // The search takes the room the buttons leave, and goes above them where the window is narrow.
    auto *toolbar = new WrapRow(8, 8, Qt::AlignLeft);
    m_search = new QLineEdit;
    m_search->setFixedWidth(320);
    m_search->setObjectName(QStringLiteral("subscriberSearch"));
    m_search->setPlaceholderText(QStringLiteral("Szukaj odbiorcy po nazwisku, e-mailu lub grupie..."));
    m_search->setClearButtonEnabled(true);
    m_search->addAction(QIcon(sorviaIcon(QStringLiteral("search"), QColor(0xFF64748B), 16, 2.0)), QLineEdit::LeadingPosition);
    // Runs on each change of the text, including the clear button, so the list narrows while
    // typing without a separate search step.
    connect(m_search, &QLineEdit::textChanged, this, [this](const QString &text) {
        m_query = text;
        refresh();
    });
    toolbar->addWidget(m_search);
    QPushButton *exportButton = ui::button(QStringLiteral("Eksport CSV"), QStringLiteral("download"), false);
    exportButton->setObjectName(QStringLiteral("exportCsv"));
    connect(exportButton, &QPushButton::clicked, this, &MarketingSubscribersTab::exportCsv);
    toolbar->addWidget(new TapScale(exportButton, {}, 0.97));
    QPushButton *importButton = ui::button(QStringLiteral("Importuj z Kartoteki"), QStringLiteral("sync"), false);
    importButton->setObjectName(QStringLiteral("importFromFamilies"));
    connect(importButton, &QPushButton::clicked, this, &MarketingSubscribersTab::importFromParishioners);
    toolbar->addWidget(new TapScale(importButton, {}, 0.97));
    QPushButton *add = ui::button(QStringLiteral("Dodaj Odbiorcę"), QStringLiteral("person_add"), true);
    add->setObjectName(QStringLiteral("addSubscriber"));
    connect(add, &QPushButton::clicked, this, &MarketingSubscribersTab::showAddSubscriberDialog);
    toolbar->addWidget(new TapScale(add, {}, 0.97));
    v->addWidget(toolbar);

    auto *chipRow = new WrapRow(8, 8, Qt::AlignLeft);
    for (const QString &group : groupFilters()) {
        QPushButton *chip = ui::chip(group, group == m_group);
        chip->setObjectName(QStringLiteral("groupChip"));
        // The lambda keeps its own copy of the group name, so each chip selects its own group.
        connect(chip, &QPushButton::clicked, this, [this, group] { selectGroup(group); });
        chipRow->addWidget(chip);
        m_chips << chip;
    }
    v->addWidget(chipRow);

    m_model = new SubscriberListModel(this);
    m_list = new QListView;
    m_list->setObjectName(QStringLiteral("subscriberList"));
    m_list->setModel(m_model);
    // Lets the view measure one row and reuse the result for the rest, which keeps long lists
    // quick. It holds only while sizeHint() returns the same height for every row.
    m_list->setUniformItemSizes(true);
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setMouseTracking(true);
    m_list->setStyleSheet(QStringLiteral("QListView { background: palette(button); border: 1px solid palette(mid); border-radius: 14px; }"));
    auto *delegate = new SubscriberRowDelegate(m_list);
    m_list->setItemDelegate(delegate);
    connect(delegate, &SubscriberRowDelegate::actionTriggered, this, &MarketingSubscribersTab::runRowAction);

    m_emptyBase = new EmptyStateView({.icon = QStringLiteral("people_alt"),
                                      .title = QStringLiteral("Brak odbiorców biuletynu"),
                                      .message = QStringLiteral("Baza newslettera jest pusta. Dodaj pierwszego odbiorcę lub "
                                                                "zaimportuj parafian bezpośrednio z kartoteki."),
                                      .actionLabel = QStringLiteral("Importuj z Kartoteki"),
                                      .onAction = [this] { importFromParishioners(); }});
    m_emptyBase->setObjectName(QStringLiteral("subscribersEmpty"));
    m_emptySearch = new EmptyStateView({.icon = QStringLiteral("people_alt"),
                                        .title = QStringLiteral("Brak wyników wyszukiwania"),
                                        .message = QStringLiteral("Nie znaleziono odbiorców odpowiadających podanym kryteriom.")});
    m_emptySearch->setObjectName(QStringLiteral("subscribersNoMatch"));
    // One page is visible at a time: the list, the page for an empty base with its import button,
    // or the page for a search without matches. refresh() picks between them.
    m_stack = new QStackedWidget;
    m_stack->addWidget(m_list);
    m_stack->addWidget(m_emptyBase);
    m_stack->addWidget(m_emptySearch);
    m_stack->setMinimumHeight(320);
    v->addWidget(m_stack, 1);
    outer->addWidget(page);

    connect(&m_hub, &MarketingHubNotifier::stateChanged, this, &MarketingSubscribersTab::refresh);
    // The signal reports later changes only, so what the hub already holds has to be loaded here
    // once.
    refresh();
}

// Gives the empty state on show, or null while the list itself is visible.
QWidget *MarketingSubscribersTab::emptyView() const
{
    return m_stack->currentWidget() == m_list ? nullptr : m_stack->currentWidget();
}

// Restyles all chips rather than just the clicked one, so the previous choice loses its highlight.
// Chips are recognised by their text, which has to equal the group name exactly.
void MarketingSubscribersTab::selectGroup(const QString &group)
{
    m_group = group;
    for (QPushButton *c : m_chips)
        ui::styleChip(c, c->text() == group);
    refresh();
}

// Rebuilds figures, rows and visible page from the hub's current state. The figures count the
// whole list whatever the filter: with 10 recipients and a search matching none, the total still
// reads 10 while the no-match page shows.
void MarketingSubscribersTab::refresh()
{
    const QList<Subscriber> &all = m_hub.state().subscribers;
    int fromFamilies = 0;
    // A substring test, so any source text that mentions "Kartoteka" counts as imported.
    for (const Subscriber &s : all)
        if (s.value(QStringLiteral("source")).toString().contains(QStringLiteral("Kartoteka")))
            ++fromFamilies;
    m_figures[0]->setText(QString::number(all.size()));
    m_figures[1]->setText(QString::number(fromFamilies));
    QList<QVariantMap> rows;
    // The filter returns positions in the full list, not records, so each has to be looked up in
    // the same list it was computed from.
    for (qsizetype i : filterSubscribers(all, m_query, m_group))
        rows << all.at(i);
    m_model->setRows(rows);
    // The empty base is tested first: with no recipients at all the import page appears even if a
    // search text is typed. The cast gives the branches a common pointer type.
    m_stack->setCurrentWidget(all.isEmpty() ? m_emptyBase : rows.isEmpty() ? m_emptySearch : static_cast<QWidget *>(m_list));
}

// Receives a row number from the delegate and ignores one outside the rows now in the model.
void MarketingSubscribersTab::runRowAction(int row, SubscriberRowDelegate::Action action)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    // Kept as a local map, because the handlers below talk to the hub and a refresh() in the
    // meantime replaces the model's rows.
    const QVariantMap s = m_model->at(row);
    const QString email = s.value(QStringLiteral("email")).toString();
    switch (action) {
    case SubscriberRowDelegate::Action::sendTest:
        handleSendTest(email);
        break;
    case SubscriberRowDelegate::Action::edit:
        showEditSubscriberDialog(s);
        break;
    case SubscriberRowDelegate::Action::remove:
        handleDeleteSubscriber(email, s.value(QStringLiteral("name")).toString());
        break;
    }
}

// Exports the full list, not the filtered rows on screen, and puts it on the clipboard instead of
// in a file. With no recipients it only shows a message and leaves the clipboard as it was.
void MarketingSubscribersTab::exportCsv()
{
    const QList<Subscriber> &all = m_hub.state().subscribers;
    if (all.isEmpty()) {
        ui::notify(m_container, this, QStringLiteral("Brak odbiorców do wyeksportowania."));
        return;
    }
    clipboardProvider(m_container).setText(subscribersCsv(all));
    ui::notify(m_container, this, QStringLiteral("Skopiowano listę subskrybentów CSV do schowka!"), ui::Tone::success);
}

// Reached from the toolbar and from the empty page. It distinguishes three outcomes for the user:
// no families to read, families but no new address, and a number of added addresses. The list on
// screen follows through the hub's signal, so there is no refresh() here.
void MarketingSubscribersTab::importFromParishioners()
{
    const QList<families::Family> list = families::familyNotifierProvider(m_container).state().families;
    if (list.isEmpty()) {
        ui::notify(m_container, this, QStringLiteral("Brak rodzin w kartotece parafialnej do zaimportowania."));
        return;
    }
    const int added = m_hub.importFromParishioners(list);
    if (added < 1)
        ui::notify(m_container, this,
                   QStringLiteral("Wszyscy parafianie z podanymi adresami e-mail znajdują się już w bazie biuletynu."),
                   ui::Tone::primary);
    else
        ui::notify(m_container, this,
                   QStringLiteral("Pomyślnie zaimportowano %1 nowych adresów e-mail z kartoteki parafialnej!").arg(added),
                   ui::Tone::success);
}

// Opens the form and returns at once; the work happens in the save handler. The dialog closes only
// after an accepted address, so a rejected one can be corrected in place.
void MarketingSubscribersTab::showAddSubscriberDialog()
{
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("addSubscriberForm"));
    auto *v = new QVBoxLayout(content);
    v->setContentsMargins(0, 0, 0, 0);
    QLineEdit *name = dialogField(v, QStringLiteral("Imię i nazwisko"), {});
    name->setObjectName(QStringLiteral("subscriberName"));
    QLineEdit *email = dialogField(v, QStringLiteral("Adres e-mail"), {});
    email->setObjectName(QStringLiteral("subscriberEmail"));
    // Merely a hint to on-screen keyboards. It doesn't restrict what can be typed or pasted, so
    // the save handler still has to check the address.
    email->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    QLineEdit *group = dialogField(v, QStringLiteral("Grupa parafialna"), QStringLiteral("Parafianie"));
    group->setObjectName(QStringLiteral("subscriberGroup"));
    QLabel *error = ui::plain(QString(), 11, QFont::Normal, themeOf(this).colors.error);
    error->setObjectName(QStringLiteral("subscriberEmailError"));
    error->setWordWrap(true);
    // A hidden label takes no room in the layout, so the form grows only when there is an error to
    // show.
    error->hide();
    v->addWidget(error);
    QLabel *note = ui::plain(QStringLiteral("Zgoda RODO zostanie oznaczona jako potwierdzona zgodnie ze standardami Sorvia."), 11,
                             QFont::Normal, ui::darkGreen());
    note->setStyleSheet(QStringLiteral("color: #047857; background: #ECFDF5; border-radius: 8px; padding: 8px;"));
    v->addWidget(note);
    QPushButton *cancel = ui::button(QStringLiteral("Anuluj"), {}, false);
    QPushButton *save = ui::button(QStringLiteral("✓ Dodaj Odbiorcę"), QStringLiteral("check_circle"), true);
    save->setObjectName(QStringLiteral("confirmAddSubscriber"));
    connect(cancel, &QPushButton::clicked, content, [content] { ui::closeDialogOf(content); });
    // The fields are read before the dialog is closed, since they belong to its content and may go
    // with it. Trimming comes first, so an address of spaces alone counts as empty and leaves the
    // dialog open without a message.
    connect(save, &QPushButton::clicked, this, [this, content, name, email, group, error] {
        if (email->text().trimmed().isEmpty())
            return;
        // Only a whole address goes on the list: "a@b" would be mailed to nobody.
        if (!isMailAddress(email->text().trimmed())) {
            error->setText(QStringLiteral("To nie jest pełny adres e-mail. Wpisz go w całości, np. jan.kowalski@poczta.pl."));
            error->show();
            return;
        }
        m_hub.addSubscriber(email->text().trimmed(), name->text().trimmed(), group->text().trimmed());
        ui::closeDialogOf(content);
        ui::notify(m_container, this, QStringLiteral("Dodano odbiorcę do bazy biuletynu!"), ui::Tone::success);
    });
    AppDialog *dialog = ui::openDialog(this, QStringLiteral("Dodaj Odbiorcę do Biuletynu"), content,
                                       {cancel, new TapScale(save, {}, 0.97)}, QStringLiteral("addSubscriberDialog"), 460);
    dialog->setTitleIcon(QStringLiteral("person_add"), themeOf(this).colors.primary);
}

// The address identifies the record in the hub, so it is shown as a label and can't be edited
// here. The save handler outlives this call, so it captures a copy of the address and not the
// subscriber reference.
void MarketingSubscribersTab::showEditSubscriberDialog(const QVariantMap &subscriber)
{
    const QString stored = subscriber.value(QStringLiteral("email")).toString();
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("editSubscriberForm"));
    auto *v = new QVBoxLayout(content);
    v->setContentsMargins(0, 0, 0, 0);
    QLabel *address = ui::plain(QStringLiteral("✉ ") + stored, 13, QFont::DemiBold);
    address->setObjectName(QStringLiteral("editSubscriberEmail"));
    address->setStyleSheet(QStringLiteral("background: palette(window); border-radius: 8px; padding: 8px;"));
    v->addWidget(address);
    QLineEdit *name = dialogField(v, QStringLiteral("Imię i nazwisko"), subscriber.value(QStringLiteral("name")).toString());
    name->setObjectName(QStringLiteral("subscriberName"));
    const QString group = subscriber.value(QStringLiteral("group")).toString();
    // A missing or empty group is prefilled, so saving without touching the field sends
    // "Parafianie" to the hub.
    QLineEdit *groupField = dialogField(v, QStringLiteral("Grupa parafialna"), group.isEmpty() ? QStringLiteral("Parafianie") : group);
    groupField->setObjectName(QStringLiteral("subscriberGroup"));
    // An address found in the card file is mailed only once the office confirms its consent.
    QCheckBox *consent = nullptr;
    if (subscriber.value(QStringLiteral("status")).toString() == QStringLiteral("Oczekujący")) {
        consent = new QCheckBox(QStringLiteral("Zgoda RODO potwierdzona przez kancelarię"));
        consent->setObjectName(QStringLiteral("confirmConsent"));
        v->addWidget(consent);
    }
    QPushButton *cancel = ui::button(QStringLiteral("Anuluj"), {}, false);
    QPushButton *save = ui::button(QStringLiteral("Zapisz"), QStringLiteral("save"), true);
    save->setObjectName(QStringLiteral("confirmEditSubscriber"));
    connect(cancel, &QPushButton::clicked, content, [content] { ui::closeDialogOf(content); });
    connect(save, &QPushButton::clicked, this, [this, content, stored, name, groupField, consent] {
        // The group comes before the name here, while addSubscriber() takes the name first; both
        // are strings, so a swap would still compile. The last argument is false when the box is
        // unticked and also when there is none, and the null test must come before isChecked().
        m_hub.updateSubscriber(stored, groupField->text().trimmed(), name->text().trimmed(), consent && consent->isChecked());
        ui::closeDialogOf(content);
        ui::notify(m_container, this, QStringLiteral("Zaktualizowano dane odbiorcy!"));
    });
    AppDialog *dialog = ui::openDialog(this, QStringLiteral("Edytuj Dane Odbiorcy"), content,
                                       {cancel, new TapScale(save, {}, 0.97)}, QStringLiteral("editSubscriberDialog"), 460);
    dialog->setTitleIcon(QStringLiteral("edit"), themeOf(this).colors.primary);
}

// Asks first and removes in the continuation. The answer comes after this method has returned, so
// the address is captured by value and the tab is reached through a guarded pointer that reads
// null once it is deleted.
void MarketingSubscribersTab::handleDeleteSubscriber(const QString &email, const QString &name)
{
    QPointer<MarketingSubscribersTab> self(this);
    showCustomConfirmDialog(this, QStringLiteral("Usunąć odbiorcę?"),
                            QStringLiteral("Czy na pewno chcesz usunąć ") + name + QStringLiteral(" (") + email
                                + QStringLiteral(") z bazy newslettera?"),
                            QStringLiteral("Usuń odbiorcę"), true)
        .then(this, [self, email](std::optional<bool> yes) {
            // Only an explicit yes goes on: both a false answer and an empty optional end here
            // without a change.
            if (!self || yes != std::optional<bool>(true))
                return;
            self->m_hub.removeSubscriber(email);
            ui::notify(self->m_container, self, QStringLiteral("Usunięto ") + email + QStringLiteral(" z listy odbiorców."));
        });
}

// Sends through the hub and reports the outcome when it arrives, by which time the tab may be
// closed; the guarded pointer is therefore tested before anything is shown.
void MarketingSubscribersTab::handleSendTest(const QString &email)
{
    QPointer<MarketingSubscribersTab> self(this);
    m_hub.sendTestEmail(email).then(this, [self, email](bool sent) {
        if (!self)
            return;
        if (sent)
            ui::notify(self->m_container, self, QStringLiteral("Wysłano wiadomość testową na adres: ") + email, ui::Tone::success);
        else
            ui::notify(self->m_container, self, QStringLiteral("Błąd wysyłki wiadomości testowej."), ui::Tone::failure);
    });
}

} // namespace marketing
