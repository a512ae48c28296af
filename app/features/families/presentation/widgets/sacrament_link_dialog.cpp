/*
 * Lists the parish book entries that match one family member, with one tab per sacrament. reload()
 * submits query() for each type to the database, and each answer goes to showEntries(), which
 * fills the tab's list and switches its page. The number of a SacramentType indexes the book
 * table, the tabs, the per-tab widgets and the openers alike, so their orders must agree. A run
 * counter discards answers of an earlier reload. Clicking an entry opens it through
 * sacramentRegisterOpenersProvider and then reads everything again; the funeral tab can also store
 * a date of death and close the dialog.
 */
#include "features/families/presentation/widgets/sacrament_link_dialog.h"

#include "core/domain/parish_place.h"
#include "base/async/future_utils.h"
#include "base/error/error_guard.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/theme/readable_color.h"
#include "base/utils/future_coroutine.h"
#include "kit/widgets/modal_dialog_host.h"
#include "kit/widgets/premium_dialog.h"
#include "kit/widgets/validated_form_fields.h"
#include "kit/widgets/widget_kit.h"
#include "data/local/app_database.h"
#include "features/families/presentation/providers/family_providers.h"

#include <QFrame>
#include <QIcon>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabWidget>
#include <QVBoxLayout>

namespace families {

using sacrament_link::SacramentType;

namespace {

// Fixed texts and looks of one tab. The fields are plain UTF-8 literals so that the table can be
// constexpr; labels and messages go through fromUtf8 when shown.
struct Book {
    const char *label;
    const char *icon; // of the shipped set: a symbol's glyph is hair-thin in a fallback font, or missing
    const char *color;
    const char *emptyTitle;
    const char *emptyMessage;
};

// Indexed by int(SacramentType): baptism, confirmation, marriage, funeral. A row moved or inserted
// out of step with the enum would put the wrong label and colour on a tab.
constexpr Book books[] = {
    {"Chrzest", "water_drop", "#102C57", "Brak aktu chrztu w księdze parafialnej",
     "Osoba może być ochrzczona w innej parafii lub akt nie został jeszcze wprowadzony do księgi."},
    {"Bierzmowanie", "local_fire_department", "#C5A059", "Brak aktu bierzmowania w księdze parafialnej",
     "Sakrament mógł zostać przyjęty w innej parafii lub oczekuje na wpis."},
    {"Ślub", "favorite", "#1E3E6D", "Brak aktu ślubu w księdze małżeństw",
     "Ślub kościelny mógł zostać zawarty w innej parafii lub osoba jest stanu wolnego."},
    {"Zgon / Pogrzeb", "church", "#334155", "Osoba żyjąca", "Brak aktu zgonu w księdze zmarłych parafii."},
};

// A column that is absent or NULL reads as empty text, which addWhenSet() and orDash() then
// handle.
QString text(const QVariantMap &row, const char *column) { return row.value(QString::fromLatin1(column)).toString(); }

std::optional<db::DateTime> date(const QVariantMap &row, const char *column)
{
    const QVariant v = row.value(QString::fromLatin1(column));
    // Without this test a NULL would convert to 0 and show up as a date in 1970.
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    // The column holds seconds and fromMSecs takes milliseconds: 1700000000 becomes 1700000000000.
    return db::DateTime::fromMSecs(v.toLongLong() * 1000, true);
}

// A book's colour as ink on the dialog of the program's theme (the navy of baptisms is lost
// on the dark one).
QColor bookInk(const Book &book, const SorviaTheme &theme)
{
    return readableOn(QColor(QString::fromLatin1(book.color)), theme.colors.dialog);
}

// For values printed after a fixed label, such as an act number, where a gap would look like a
// broken line.
QString orDash(const QString &value) { return value.isEmpty() ? QStringLiteral("—") : value; }

// Adds nothing for an empty value, so an entry shows no label without content.
void addWhenSet(QStringList &details, const char *label, const QString &value)
{
    if (!value.isEmpty())
        details << QString::fromUtf8(label) + value;
}

// Reads the rows of one parish that aren't marked deleted. The table and the condition become part
// of the SQL text, so pass constants there and give values through args.
QList<QVariantMap> liveRows(db::Connection &c, const QString &table, const QString &parishId, const QString &condition,
                            const QVariantList &args)
{
    // The parish id fills the first placeholder, so args must follow the order of the question
    // marks in the condition: for baptisms the bound list is parish, first name, last name.
    QVariantList all{parishId};
    all << args;
    // An empty condition adds no AND, which returns all live rows of the parish; the marriage
    // search uses this.
    return c.query(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE parish_id = ? AND is_deleted = 0")
                       + (condition.isEmpty() ? QString() : QStringLiteral(" AND ") + condition),
                   all);
}

// Makes names comparable despite stray outer spaces and capitals: " Anna " becomes "anna".
QString normalised(const QString &s) { return s.trimmed().toLower(); }

// The baptism form keeps its place of baptism (the parish) in the birth-place column: that is
// no birth place.
BirthPlaceReader birthPlaceReader(db::Connection &c, const QString &parishId)
{
    // The comparison id = ? is 1 for the wanted parish and 0 for others, so sorting it descending
    // puts that parish first. If it has no live row, the most recently updated configuration is
    // used instead.
    const QList<QVariantMap> rows = c.query(
        QStringLiteral("SELECT name, address_street, address_postal_code, address_city FROM parish_configurations "
                       "WHERE is_deleted = 0 ORDER BY (id = ?) DESC, updated_at DESC LIMIT 1"),
        {parishId});
    // With no configuration at all the reader is built without a parish to compare against.
    if (rows.isEmpty())
        return {};
    // Keeps NULL apart from empty text by returning no value for it.
    const auto optional = [&](const char *column) {
        const QVariant v = rows.first().value(QString::fromLatin1(column));
        return v.isNull() ? std::nullopt : std::optional<QString>(v.toString());
    };
    ParishConfiguration parish;
    parish.name = text(rows.first(), "name");
    parish.addressStreet = optional("address_street");
    parish.addressPostalCode = optional("address_postal_code");
    parish.addressCity = optional("address_city");
    return BirthPlaceReader(parish);
}

} // namespace

// openEntry() takes its handler from this object by sacrament number; a type whose handler is
// unset has entries that don't react to a click.
const Provider<SacramentRegisterOpeners> sacramentRegisterOpenersProvider{
    "sacramentRegisterOpenersProvider", [](ProviderContainer &) { return std::make_shared<SacramentRegisterOpeners>(); }};

// Formats in local time, so the day shown follows the computer's time zone; a missing date gives a
// dash.
QString SacramentLinkDialog::dateText(const std::optional<db::DateTime> &d)
{
    return d ? d->toQDateTime().toLocalTime().toString(QStringLiteral("dd.MM.yyyy")) : QStringLiteral("—");
}

// Runs inside the database job, so it works from its arguments alone and touches neither the
// dialog nor its widgets.
QList<SacramentEntry> SacramentLinkDialog::query(db::Connection &c, SacramentType type, const QString &parishId,
                                                 const FamilyMember &m)
{
    QList<SacramentEntry> out;
    switch (type) {
    case SacramentType::baptism: {
        // Read once before the loop, so the parish lookup isn't repeated for each baptism.
        const BirthPlaceReader birthPlace = birthPlaceReader(c, parishId);
        for (const QVariantMap &r : liveRows(c, QStringLiteral("baptisms"), parishId,
                                             QStringLiteral("baptized_first_name = ? AND baptized_last_name = ?"),
                                             {m.firstName, m.lastName})) {
            SacramentEntry e{text(r, "id"), QStringLiteral("Akt chrztu nr: ") + text(r, "baptism_number"),
                             QStringLiteral("Data chrztu: ") + dateText(date(r, "baptism_date")), {}};
            // Added even without a birth date, with a dash in its place, unlike the details passed
            // through addWhenSet().
            e.details << QStringLiteral("• Data urodzenia: ") + dateText(date(r, "birth_date"));
            addWhenSet(e.details, "• Miejsce urodzenia: ", birthPlace(text(r, "birth_place")));
            // One known first name, the father's or the mother's, is enough for the parents' line.
            if (!text(r, "father_first_name").isEmpty() || !text(r, "mother_first_name").isEmpty())
                e.details << QStringLiteral("• Rodzice: ") + text(r, "father_first_name") + QLatin1Char(' ')
                                 + text(r, "father_last_name") + QStringLiteral(" i ") + text(r, "mother_first_name")
                                 + QLatin1Char(' ') + text(r, "mother_last_name");
            addWhenSet(e.details, "• Uwagi: ", text(r, "notes"));
            out << e;
        }
        break;
    }
    case SacramentType::confirmation:
        for (const QVariantMap &r : liveRows(c, QStringLiteral("confirmations"), parishId,
                                             QStringLiteral("first_name = ? AND last_name = ?"), {m.firstName, m.lastName})) {
            SacramentEntry e{text(r, "id"), QStringLiteral("Akt bierzmowania nr: ") + orDash(text(r, "certificate_number")),
                             QStringLiteral("Data: ") + dateText(date(r, "date_of_confirmation")), {}};
            addWhenSet(e.details, "• Imię z bierzmowania: ", text(r, "confirmation_name"));
            addWhenSet(e.details, "• Szafarz: ", text(r, "bishop_performing"));
            addWhenSet(e.details, "• Świadek: ", text(r, "witness_name"));
            out << e;
        }
        break;
    case SacramentType::marriage: {
        // The member's names are normalised once here and compared with every row below.
        const QString first = normalised(m.firstName);
        const QString last = normalised(m.lastName);
        // Fetches every live marriage of the parish and picks the matches in code, because either
        // spouse may be the member and the names are compared after trimming and lowering.
        for (const QVariantMap &r : liveRows(c, QStringLiteral("marriages"), parishId, {}, {})) {
            // First and last name must both match on the same side: the husband's first name with
            // the wife's last name is no match.
            const bool husband = normalised(text(r, "husband_first_name")) == first && normalised(text(r, "husband_last_name")) == last;
            const bool wife = normalised(text(r, "wife_first_name")) == first && normalised(text(r, "wife_last_name")) == last;
            if (!husband && !wife)
                continue;
            SacramentEntry e{text(r, "id"), QStringLiteral("Akt małżeństwa nr: ") + orDash(text(r, "certificate_number")),
                             QStringLiteral("Data ślubu: ") + dateText(date(r, "date_of_marriage")), {}};
            e.details << QStringLiteral("• Małżonkowie: ") + text(r, "husband_first_name") + QLatin1Char(' ')
                             + text(r, "husband_last_name") + QStringLiteral(" & ") + text(r, "wife_first_name")
                             + QLatin1Char(' ') + text(r, "wife_last_name");
            addWhenSet(e.details, "• Miejsce ślubu: ", text(r, "place_of_marriage"));
            out << e;
        }
        break;
    }
    case SacramentType::funeral:
        for (const QVariantMap &r : liveRows(c, QStringLiteral("funerals"), parishId,
                                             QStringLiteral("deceased_first_name = ? AND deceased_last_name = ?"),
                                             {m.firstName, m.lastName})) {
            SacramentEntry e{text(r, "id"), QStringLiteral("Akt zgonu / pogrzebu nr: ") + orDash(text(r, "funeral_act_number")),
                             QStringLiteral("Data pogrzebu: ") + dateText(date(r, "funeral_date")), {}};
            e.details << QStringLiteral("• Data zgonu: ") + dateText(date(r, "death_date"));
            addWhenSet(e.details, "• Miejsce zgonu: ", text(r, "death_place"));
            addWhenSet(e.details, "• Cmentarz / Miejsce spoczynku: ", text(r, "burial_place"));
            addWhenSet(e.details, "• Przyczyna zgonu: ", text(r, "cause_of_death"));
            out << e;
        }
        break;
    }
    return out;
}

// The tab widget is created as the dialog's content and fetched back below. Pages for all types
// must exist before reload() runs, which is why that call comes last.
SacramentLinkDialog::SacramentLinkDialog(ProviderContainer &container, SacramentType startTab, const FamilyMember &member,
                                         QWidget *parent)
    : AppDialog(QStringLiteral("Sakramenty: ") + member.firstName + QLatin1Char(' ') + member.lastName, new QTabWidget,
                {new QPushButton(QStringLiteral("Zamknij"))}, 650, std::nullopt, parent),
      m_container(container), m_member(member)
{
    setObjectName(QStringLiteral("sacramentLinkDialog"));
    // The cast is valid because the content is the QTabWidget passed to the base constructor
    // above.
    m_tabs = static_cast<QTabWidget *>(content());
    m_tabs->setObjectName(QStringLiteral("sacramentTabs"));
    // The close button was created inline in the base call, so it has to be found again in the
    // action row to be connected.
    if (auto *close = actionRow()->findChild<QPushButton *>())
        connect(close, &QPushButton::clicked, this, &AppDialog::closeDialog);
    const SorviaTheme theme = themeOf(this);
    for (SacramentType type : sacrament_link::allTypes) {
        const Book &book = books[int(type)];
        const QColor ink = bookInk(book, theme);
        // Each tab stacks three pages in a fixed order: 0 busy, 1 empty, 2 list. reload() and
        // showEntries() select them by these numbers, so the order of the addWidget calls below
        // must hold.
        auto *page = new QStackedWidget;
        // One height for all three pages keeps the dialog from jumping when a read finishes.
        page->setFixedHeight(320);
        auto *progress = new QProgressBar;
        // A range of 0 to 0 makes the bar show activity without a percentage.
        progress->setRange(0, 0);
        auto *busy = new QWidget;
        auto *busyColumn = new QVBoxLayout(busy);
        busyColumn->addStretch(1);
        busyColumn->addWidget(progress, 0, Qt::AlignCenter);
        busyColumn->addStretch(1);
        page->addWidget(busy);

        auto *empty = new QWidget;
        auto *emptyColumn = new QVBoxLayout(empty);
        emptyColumn->addStretch(1);
        auto *icon = new QLabel;
        icon->setPixmap(sorviaIcon(QString::fromLatin1(book.icon), ink, 28, icon->devicePixelRatioF()));
        icon->setAlignment(Qt::AlignCenter);
        // A 28px radius on a 56px square gives a round backdrop, tinted with a faint shade of the
        // tab's ink.
        icon->setStyleSheet(QStringLiteral("background: %1; border-radius: 28px; min-width: 56px; min-height: 56px;")
                                .arg(cssColor(widget_kit::withAlpha(ink, 0.14))));
        emptyColumn->addWidget(icon, 0, Qt::AlignCenter);
        auto *title = new QLabel;
        title->setObjectName(QStringLiteral("emptyTitle"));
        title->setAlignment(Qt::AlignCenter);
        title->setWordWrap(true);
        title->setStyleSheet(QStringLiteral("font-weight: bold; color: %1;").arg(cssColor(ink)));
        auto *message = new QLabel;
        message->setObjectName(QStringLiteral("emptyMessage"));
        message->setAlignment(Qt::AlignCenter);
        message->setWordWrap(true);
        message->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(theme.colors.muted)));
        emptyColumn->addWidget(title);
        emptyColumn->addWidget(message);
        // Only the funeral tab gets the button. It sits on the empty page, so it is offered when
        // the book has no entry for the person.
        if (type == SacramentType::funeral) {
            m_deathButton = new QPushButton(QStringLiteral("▦ ") + (member.isDeceased ? QStringLiteral("Zmień datę zgonu")
                                                                                     : QStringLiteral("Oznacz jako zmarłą / podaj datę zgonu")));
            m_deathButton->setObjectName(QStringLiteral("deathDateButton"));
            emptyColumn->addSpacing(12);
            emptyColumn->addWidget(m_deathButton, 0, Qt::AlignCenter);
            connect(m_deathButton, &QPushButton::clicked, this, &SacramentLinkDialog::pickDeathDate);
            // A member already marked as deceased but absent from the book would be misdescribed
            // by the standard title, which speaks of a living person.
            if (member.isDeceased) {
                title->setText(QStringLiteral("Osoba oznaczona jako zmarła (brak wpisu w księdze)"));
                message->setText(QStringLiteral("Data zgonu w kartotece: ") + dateText(member.dateOfDeath));
            }
        }
        // An empty title means that no special wording was set above, so the book's own texts
        // apply.
        if (title->text().isEmpty()) {
            title->setText(QString::fromUtf8(book.emptyTitle));
            message->setText(QString::fromUtf8(book.emptyMessage));
        }
        emptyColumn->addStretch(1);
        page->addWidget(empty);

        auto *listHost = new QWidget;
        auto *list = new QVBoxLayout(listHost);
        list->setSpacing(8);
        list->setContentsMargins(0, 0, 0, 0);
        // This stretch stays the last item of the list: it holds the cards at the top, and
        // showEntries() inserts before it and never removes it.
        list->addStretch(1);
        auto *scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidget(listHost);
        page->addWidget(scroll);

        // The widgets are stored under the type's number, the same index that showEntries() uses
        // later.
        m_pages[int(type)] = page;
        m_lists[int(type)] = list;
        m_emptyTitles[int(type)] = title;
        m_emptyMessages[int(type)] = message;
        auto *tabPage = new QWidget;
        auto *tabColumn = new QVBoxLayout(tabPage);
        tabColumn->setContentsMargins(0, 16, 0, 0);
        tabColumn->addWidget(page);
        m_tabs->addTab(tabPage, QIcon(sorviaIcon(QString::fromLatin1(book.icon), ink, 18, devicePixelRatioF())),
                       QString::fromUtf8(book.label));
    }
    // Relies on the tabs having been added in the order of the enum's values.
    m_tabs->setCurrentIndex(int(startTab));
    reload();
}

SacramentLinkDialog::~SacramentLinkDialog() = default;

QFuture<void> SacramentLinkDialog::show(ProviderContainer &container, QWidget *context, SacramentType startTab,
                                        const FamilyMember &member)
{
    auto *dialog = new SacramentLinkDialog(container, startTab, member);
    // The dialog's result is dropped; the future only signals that the dialog has finished.
    return showPremiumDialog<bool>(context, dialog).then([](const std::optional<bool> &) {});
}

void SacramentLinkDialog::reload()
{
    // Each reload gets its own number. If run 2 starts while answers of run 1 are pending, those
    // arrive with 1 against m_run 2 and are ignored, so old rows can't overwrite newer ones.
    const quint64 run = ++m_run;
    const std::optional<QString> parishId = familyListParishId(m_container);
    QPointer<SacramentLinkDialog> self(this);
    db::AppDatabase &database = appDatabaseProvider(m_container);
    for (SacramentType type : sacrament_link::allTypes) {
        // No value means still loading, which differs from an empty list, meaning that nothing was
        // found.
        m_entries[int(type)].reset();
        m_pages[int(type)]->setCurrentIndex(0);
        // Without a parish there is nothing to search, so the tab goes straight to its empty page.
        if (!parishId) {
            showEntries(type, {});
            continue;
        }
        // Copied because the job may run after the dialog has gone; it captures values only, never
        // the dialog.
        const FamilyMember member = m_member;
        const QString parish = *parishId;
        finishedHere(database.submit([type, parish, member](db::Connection &c) { return query(c, type, parish, member); }))
            .then(this,
                  [self, run, type](const QList<SacramentEntry> &list) {
                      if (self && run == self->m_run)
                          self->showEntries(type, list);
                  })
            .onFailed(this, [self, run, type](const std::exception &) {
                // A failed read shows the empty state, as if nothing matched.
                if (self && run == self->m_run)
                    self->showEntries(type, {});
            });
    }
}

void SacramentLinkDialog::showEntries(SacramentType type, const QList<SacramentEntry> &list)
{
    const int index = int(type);
    // Stored even when empty, since having a value is what marks this type as finished.
    m_entries[index] = list;
    QVBoxLayout *column = m_lists[index];
    // Removes all the old cards but leaves the stretch at the end. takeAt() hands over the layout
    // item without deleting anything, so both the widget and the item are deleted here, the widget
    // first.
    while (column->count() > 1) {
        QLayoutItem *item = column->takeAt(0);
        delete item->widget();
        delete item;
    }
    const Book &book = books[index];
    // Worked out again on each fill, so the cards follow the theme in force at that moment.
    const QColor ink = bookInk(book, themeOf(this));
    const QString color = cssColor(ink);
    int at = 0;
    for (const SacramentEntry &e : list) {
        auto *card = new QPushButton;
        card->setObjectName(QStringLiteral("sacramentEntryCard"));
        card->setCursor(Qt::PointingHandCursor);
        card->setStyleSheet(QStringLiteral("QPushButton#sacramentEntryCard { text-align: left; border: 1px solid %1; border-radius: 12px;"
                                           " padding: 10px; color: %1; }")
                                .arg(color));
        auto *lines = new QVBoxLayout(card);
        auto *mark = new QLabel;
        mark->setPixmap(sorviaIcon(QString::fromLatin1(book.icon), ink, 18, card->devicePixelRatioF()));
        // The label is rich text and the act number comes from a record, so it is escaped: a "<"
        // in it would otherwise be read as markup.
        auto *head = new QLabel(QStringLiteral("<b>") + e.actLine.toHtmlEscaped() + QStringLiteral("</b>"));
        head->setTextFormat(Qt::RichText);
        auto *headRow = new QHBoxLayout;
        headRow->addWidget(mark);
        headRow->addWidget(head, 1);
        headRow->addWidget(new QLabel(e.dateLine + QStringLiteral("  →")));
        lines->addLayout(headRow);
        for (const QString &detail : e.details) {
            auto *line = new QLabel(detail);
            line->setWordWrap(true);
            lines->addWidget(line);
        }
        // A push button takes its size from its own text and icon, both unset here, and not from
        // the layout inside it. The height is therefore set by hand: lines needing 60 pixels give
        // a card of at least 68.
        card->setMinimumHeight(lines->sizeHint().height() + 8);
        const QString id = e.id;
        // The id is copied for the handler because the entry belongs to a list that may be gone
        // when the click comes.
        connect(card, &QPushButton::clicked, this, [this, type, id] { openEntry(type, id); });
        // Counting up from 0 keeps the cards in the order of the list and ahead of the stretch.
        column->insertWidget(at++, card);
    }
    m_pages[index]->setCurrentIndex(list.isEmpty() ? 1 : 2);
    // The check on the pointer matters for calls made before the button exists; the visibility
    // follows the funeral list alone, not those of the other tabs.
    if (m_deathButton && type == SacramentType::funeral)
        m_deathButton->setVisible(list.isEmpty());
    // loaded() goes out only when no type is still pending, whichever of the four answers comes
    // last.
    bool all = true;
    for (const auto &entries : m_entries)
        all = all && entries.has_value();
    if (all)
        Q_EMIT loaded();
}

// The id is taken by value because the coroutine outlives the call that started it: a reference
// could dangle after the first suspension.
QFuture<void> SacramentLinkDialog::openEntry(SacramentType type, QString id)
{
    // The dialog may be deleted while the register is open, so after the wait it is reached only
    // through this pointer.
    QPointer<SacramentLinkDialog> self(this);
    const auto &opener = sacramentRegisterOpenersProvider(m_container).open[int(type)];
    if (!opener)
        co_return;
    QFuture<void> opened = opener(m_container, this, id);
    try {
        co_await opened;
    } catch (...) {
        // A failure of the opener is reported here and goes no further, so the refresh below still
        // takes place.
        handleZoneError(describeException(std::current_exception()));
    }
    // The record may have changed in the register, so the books are read again, but only if the
    // dialog is still there and on screen.
    if (self && self->isVisible())
        self->reload();
}

void SacramentLinkDialog::pickDeathDate()
{
    const QDate today = QDate::currentDate();
    // The picker starts at the stored date of death, or at today if there is none. It accepts days
    // from 1 January 1900 up to today, so no future date can be chosen.
    const QDate start = m_member.dateOfDeath ? m_member.dateOfDeath->toQDateTime().toLocalTime().date() : today;
    QPointer<SacramentLinkDialog> self(this);
    // The answer arrives later. A picker closed without a choice gives no date, which
    // markDeceased() ignores.
    showDatePickerDialog(this, QStringLiteral("Data zgonu"), QDate(1900, 1, 1), today, start)
        .then(this, [self](std::optional<QDate> date) {
            if (self)
                self->markDeceased(date);
        });
}

QFuture<void> SacramentLinkDialog::markDeceased(std::optional<QDate> date)
{
    // Returns before anything is written, so a cancelled choice leaves both the member and the
    // dialog as they were.
    if (!date || !date->isValid())
        co_return;
    QPointer<SacramentLinkDialog> self(this);
    // The chosen day is stored as local midnight, matching the local time used for display: 3 May
    // 2020 is shown again as 03.05.2020. The change goes into a copy, and m_member keeps its old
    // state.
    const FamilyMember deceased = m_member.copyWith({.isDeceased = true,
                                                     .dateOfDeath = db::DateTime(QDateTime(*date, QTime(0, 0))).toLocal(),
                                                     .updatedAt = db::DateTime::nowUtc()});
    QFuture<Result<Unit>> saving = familyRepositoryProvider(m_container)->updateMember(deceased);
    // The dialog can vanish during this wait, so from here on only the guarded pointer is used.
    // The returned result isn't examined, and the dialog closes after an error result as well.
    co_await saving;
    // The outcome is not shown: the screens watching the members show the stored state.
    if (self)
        self->closeDialog();
}

} // namespace families
