/*
 * Builds the form for adding or editing one family, fills it from a Family and turns the input
 * back into a record for the family list's notifier. The fields are handled through string keys
 * shared by the widget map, the dictation snapshot and the highlights, so a key must be spelled
 * the same in all three. For an existing family a watch on its members feeds showMembers, which
 * stores the list, starts a sacrament count per person and redraws the rows; each count that
 * changes redraws them again. Family fields are written on save, while adding or deleting a member
 * is written at the click. Dictated text goes into the same fields, after their earlier contents
 * are captured for undo.
 */
#include "features/families/presentation/widgets/family_edit_dialog.h"

#include "core/providers/current_parish_provider.h"
#include "base/async/future_utils.h"
#include "kit/widgets/ai_field_highlight.h"
#include "kit/widgets/inline_dictation_button.h"
#include "kit/widgets/parish_logo_widget.h"
#include "kit/widgets/premium_dialog.h"
#include "kit/widgets/sorvia_toast.h"
#include "kit/widgets/validated_fields.h"
#include "data/local/app_database.h"
#include "features/families/presentation/providers/family_providers.h"
#include "features/families/presentation/widgets/family_form_parts.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace families {

namespace {

// Field key → the dictation keys that fill it, in the dialog's field order.
const QList<std::pair<QString, QString>> &dictatedTexts()
{
    // Each left key must exist in m_fields: a lookup of an unknown key gives a null pointer, which
    // the loops over this list use at once. The two names can differ, as with house, which is
    // filled from house_number.
    static const QList<std::pair<QString, QString>> keys{{QStringLiteral("familyName"), QStringLiteral("family_name")},
                                                          {QStringLiteral("street"), QStringLiteral("street")},
                                                          {QStringLiteral("house"), QStringLiteral("house_number")},
                                                          {QStringLiteral("apartment"), QStringLiteral("apartment_number")},
                                                          {QStringLiteral("postalCode"), QStringLiteral("postal_code")},
                                                          {QStringLiteral("city"), QStringLiteral("city")}};
    return keys;
}

// These keys are the ones correlateSacraments puts in its result. A key spelled differently here
// would read as 0, because a missing map entry gives the default int.
const QStringList countKeys{QStringLiteral("chrzty"), QStringLiteral("bierzmowania"), QStringLiteral("malzenstwa"),
                            QStringLiteral("pogrzeby")};
// Paired with countKeys by index in redrawMembers, so both lists need the same length and order.
const QStringList countLabels{QStringLiteral("Chrzty"), QStringLiteral("Bierzmowania"), QStringLiteral("Małżeństwa"),
                              QStringLiteral("Pogrzeby")};

QLabel *heading(const QString &text)
{
    auto *l = new QLabel(text);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    return l;
}

// Turns a blank field into "no value" rather than an empty text: " Polna " gives "Polna", while "
// " gives nullopt.
std::optional<QString> trimmedOrNone(const QString &text)
{
    const QString t = text.trimmed();
    return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
}

} // namespace

// Carries the widgets from makeParts to the private constructor. AppDialog needs the content and
// the buttons as constructor arguments, so they have to exist before any member of the dialog
// does.
struct FamilyEditDialog::Parts {
    QWidget *content = nullptr;
    QVBoxLayout *column = nullptr;
    QHash<QString, QLineEdit *> fields;
    QPlainTextEdit *notes = nullptr;
    QCheckBox *attention = nullptr;
    QPushButton *cancel = nullptr;
    QPushButton *save = nullptr;
    QWidget *members = nullptr;
    QVBoxLayout *memberRows = nullptr;
    QHash<QString, AiFieldHighlight *> highlights;
};

// Static because it runs before the dialog object is constructed; nothing in here may rely on the
// dialog. Connections and the dictation button, which need it, are left to the constructor.
FamilyEditDialog::Parts FamilyEditDialog::makeParts(const Family &family, bool isNew)
{
    Parts p;
    auto *form = new QWidget;
    p.column = new QVBoxLayout(form);
    p.column->setContentsMargins(0, 0, 0, 0);
    p.column->setSpacing(12);
    // Puts the field inside its highlight frame and files the frame under the field's key, which
    // refreshHighlights later uses to ask whether that field was dictated.
    auto wrap = [&p](const QString &key, QWidget *field) {
        auto *highlight = new AiFieldHighlight(field);
        p.highlights.insert(key, highlight);
        return highlight;
    };
    auto labelled = [](const QString &label, QWidget *field) {
        auto *box = new QWidget;
        auto *v = new QVBoxLayout(box);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(4);
        v->addWidget(new QLabel(label));
        v->addWidget(field);
        return box;
    };
    // The key serves both as the object name and as the entry in the fields map. An absent value
    // is shown as empty text, and editedFamily turns empty text back into an absent one.
    auto line = [&p](const QString &key, const std::optional<QString> &value) {
        auto *edit = new QLineEdit(value.value_or(QString()));
        edit->setObjectName(key);
        p.fields.insert(key, edit);
        return edit;
    };

    QLineEdit *name = line(QStringLiteral("familyName"), family.familyName);
    p.column->addWidget(labelled(QStringLiteral("Nazwisko Rodziny *"), wrap(QStringLiteral("familyName"), name)));

    p.column->addWidget(heading(QStringLiteral("Adres")));
    auto *street = new QHBoxLayout;
    // The stretch factors 3, 1 and 1 give the street about three fifths of the row's spare width
    // and each number field one fifth.
    street->addWidget(labelled(QStringLiteral("Ulica"), wrap(QStringLiteral("street"), line(QStringLiteral("street"), family.addressStreet))), 3);
    street->addWidget(labelled(QStringLiteral("Nr domu"),
                               wrap(QStringLiteral("house"), line(QStringLiteral("house"), family.addressHouseNumber))), 1);
    street->addWidget(labelled(QStringLiteral("Nr lok."),
                               wrap(QStringLiteral("apartment"), line(QStringLiteral("apartment"), family.addressApartmentNumber))), 1);
    p.column->addLayout(street);
    auto *town = new QHBoxLayout;
    town->addWidget(labelled(QStringLiteral("Kod poczt."),
                             wrap(QStringLiteral("postalCode"), line(QStringLiteral("postalCode"), family.addressPostalCode))), 1);
    town->addWidget(labelled(QStringLiteral("Miasto"), wrap(QStringLiteral("city"), line(QStringLiteral("city"), family.addressCity))), 3);
    p.column->addLayout(town);

    p.column->addWidget(heading(QStringLiteral("Uwagi i status")));
    p.attention = new QCheckBox(QStringLiteral("Wymaga uwagi"));
    p.attention->setObjectName(QStringLiteral("attentionRequired"));
    p.attention->setChecked(family.attentionRequired);
    p.column->addWidget(p.attention);
    // Kept outside the fields map, which holds QLineEdit pointers, so capture, undo and
    // editedFamily each treat the notes separately.
    p.notes = new QPlainTextEdit(family.notes.value_or(QString()));
    p.notes->setObjectName(QStringLiteral("notes"));
    // Room for about three lines plus 16 pixels for frame and margins: with a line spacing of 15
    // the height is 3 * 15 + 16 = 61.
    p.notes->setFixedHeight(p.notes->fontMetrics().lineSpacing() * 3 + 16);
    p.column->addWidget(labelled(QStringLiteral("Notatki"), wrap(QStringLiteral("notes"), p.notes)));
    using field_limits::Kind;
    const std::pair<const char *, std::pair<QString, Kind>> limits[] = {
        {"familyName", {QStringLiteral("Nazwisko Rodziny"), Kind::name}},
        {"street", {QStringLiteral("Ulica"), Kind::address}},
        {"house", {QStringLiteral("Nr domu"), Kind::number}},
        {"apartment", {QStringLiteral("Nr lok."), Kind::number}},
        {"postalCode", {QStringLiteral("Kod poczt."), Kind::number}},
        {"city", {QStringLiteral("Miasto"), Kind::place}}};
    // Has to come after all the line() calls, since the edits are looked up in the map those calls
    // fill. The label goes along with the limit.
    for (const auto &[key, limit] : limits)
        validated_field::limitInput(p.fields.value(QString::fromLatin1(key)), limit.first, limit.second);
    validated_field::limitInput(p.notes, QStringLiteral("Notatki"), Kind::note);

    p.members = new QWidget;
    p.members->setObjectName(QStringLiteral("familyMembersSection"));
    auto *members = new QVBoxLayout(p.members);
    members->setContentsMargins(0, 0, 0, 0);
    members->addWidget(heading(QStringLiteral("Członkowie rodziny")));
    auto *rows = new QWidget;
    p.memberRows = new QVBoxLayout(rows);
    p.memberRows->setContentsMargins(0, 0, 0, 0);
    members->addWidget(rows);
    // A new family has no stored members to show, and the constructor starts no watch and draws no
    // rows for it, so the section stays hidden.
    p.members->setVisible(!isNew);
    p.column->addWidget(p.members);
    p.column->addStretch(1);

    p.content = scrolledForm(form);
    const auto buttons = FamilyDialogButtons::make(isNew ? QStringLiteral("Dodaj") : QStringLiteral("Zapisz"));
    p.cancel = buttons.cancel;
    p.save = buttons.save;
    return p;
}

FamilyEditDialog::FamilyEditDialog(ProviderContainer &container, const Family &family, bool isNew, QWidget *parent)
    : FamilyEditDialog(container, family, isNew, makeParts(family, isNew), parent)
{
}

// The public constructor delegates here so that one set of parts serves both the base class and
// the members. The fields hold plain pointers to widgets that sit in the dialog's content.
FamilyEditDialog::FamilyEditDialog(ProviderContainer &container, const Family &family, bool isNew, Parts p, QWidget *parent)
    : AppDialog(isNew ? QStringLiteral("Dodaj Rodzinę") : QStringLiteral("Edytuj Rodzinę"), p.content, {p.cancel, p.save}, 640,
                std::nullopt, parent),
      m_container(container), m_family(family), m_isNew(isNew), m_fields(p.fields), m_notes(p.notes),
      m_attention(p.attention), m_save(p.save), m_membersSection(p.members), m_memberRows(p.memberRows),
      m_highlights(p.highlights)
{
    setObjectName(QStringLiteral("familyEditDialog"));
    m_dictation = inlineDictationFor(container, QStringLiteral("family"), this, QStringLiteral("Dyktuj dane rodziny"));
    // Index 0 puts the dictation button above the family name, although the rest of the column was
    // filled earlier.
    p.column->insertWidget(0, m_dictation);
    connect(p.cancel, &QPushButton::clicked, this, &AppDialog::closeDialog);
    connect(m_save, &QPushButton::clicked, this, [this] { save(); });

    if (isNew) {
        // A new family starts in the parish's own town.
        const auto &parish = currentParishProvider(container).state();
        const QString city = parish ? parish->addressCity.value_or(QString()) : QString();
        // A city already present in the given family wins over the parish's. With no parish
        // loaded, or one without a city, the field is left as it is.
        if (!city.isEmpty() && m_fields.value(QStringLiteral("city"))->text().isEmpty())
            m_fields.value(QStringLiteral("city"))->setText(city);
        // Focus is set from the event loop, after the constructor has returned, because the dialog
        // is not yet on screen here.
        QTimer::singleShot(0, m_fields.value(QStringLiteral("familyName")), qOverload<>(&QWidget::setFocus));
    } else {
        QPointer<FamilyEditDialog> self(this);
        // The callback checks a QPointer instead of using this, so a delivery that arrives after
        // the dialog is gone does nothing.
        m_members = familyRepositoryProvider(container)->watchMembers(family.id, [self](const Result<QList<FamilyMember>> &r) {
            if (self)
                self->showMembers(r);
        });
        // Gives the section contents straight away: the busy bar as long as no list has been
        // delivered.
        redrawMembers();
    }
}

FamilyEditDialog::~FamilyEditDialog() = default;

// The dialog's answer is dropped, so a caller learns that it has ended but not whether anything
// was saved.
QFuture<void> FamilyEditDialog::open(ProviderContainer &container, QWidget *context, const Family &family, bool isNew)
{
    auto *dialog = new FamilyEditDialog(container, family, isNew);
    return showPremiumDialog<bool>(context, dialog).then([](const std::optional<bool> &) {});
}

// Counts the register entries whose first and last name both equal the given ones, so a different
// spelling is not counted and namesakes are. A failed query gives an empty map, which the rows
// show as zeros.
QFuture<QMap<QString, int>> FamilyEditDialog::correlateSacraments(db::AppDatabase &database, const QString &firstName,
                                                                  const QString &lastName)
{
    return finishedHere(database
        .submit([firstName, lastName](db::Connection &c) {
            // Table and column names cannot be bound as SQL parameters, so they are put into the
            // text from the literals below; the person's names are bound to the two placeholders.
            const auto count = [&](const char *table, const char *first, const char *last) {
                return c
                    .queryValue(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ? AND %3 = ?")
                                    .arg(QLatin1String(table), QLatin1String(first), QLatin1String(last)),
                                {firstName, lastName})
                    .toInt();
            };
            QMap<QString, int> out;
            out.insert(QStringLiteral("chrzty"), count("baptisms", "baptized_first_name", "baptized_last_name"));
            out.insert(QStringLiteral("bierzmowania"), count("confirmations", "first_name", "last_name"));
            // A person may be entered on either side of a marriage, so both are added up: one
            // entry as husband and none as wife gives 1 + 0 = 1.
            out.insert(QStringLiteral("malzenstwa"), count("marriages", "husband_first_name", "husband_last_name") +
                                                         count("marriages", "wife_first_name", "wife_last_name"));
            out.insert(QStringLiteral("pogrzeby"), count("funerals", "deceased_first_name", "deceased_last_name"));
            return out;
        }))
        .onFailed([](const std::exception &) { return QMap<QString, int>(); });
}

// Starts from a copy of the family the dialog was opened with, so the id and whatever the form
// does not show are carried over unchanged. The record gets a new change time and is marked as not
// synced.
Family FamilyEditDialog::editedFamily() const
{
    Family f = m_family;
    f.familyName = m_fields.value(QStringLiteral("familyName"))->text().trimmed();
    f.addressStreet = trimmedOrNone(m_fields.value(QStringLiteral("street"))->text());
    f.addressHouseNumber = trimmedOrNone(m_fields.value(QStringLiteral("house"))->text());
    f.addressApartmentNumber = trimmedOrNone(m_fields.value(QStringLiteral("apartment"))->text());
    f.addressPostalCode = trimmedOrNone(m_fields.value(QStringLiteral("postalCode"))->text());
    f.addressCity = trimmedOrNone(m_fields.value(QStringLiteral("city"))->text());
    f.notes = trimmedOrNone(m_notes->toPlainText());
    f.attentionRequired = m_attention->isChecked();
    f.updatedAt = db::DateTime::nowUtc();
    f.isSynced = false;
    return f;
}

// Both checks return before anything is written, leaving the dialog open with the input intact.
// After them the record is built once, and the returned future finishes after the dialog has been
// told to close.
QFuture<void> FamilyEditDialog::save()
{
    if (m_fields.value(QStringLiteral("familyName"))->text().trimmed().isEmpty()) {
        SorviaToast::warning(this, QStringLiteral("Nazwisko rodziny jest wymagane."));
        return QtFuture::makeReadyFuture();
    }
    if (auto tooLong = validated_field::refuseTooLong(this)) {
        SorviaToast::warning(this, *tooLong);
        return QtFuture::makeReadyFuture();
    }
    m_saving = true;
    // Disabled until the write ends, so a second click cannot store the family twice.
    m_save->setEnabled(false);
    const Family record = editedFamily();
    FamilyNotifier &list = familyNotifierProvider(m_container);
    // The list state reports a refused save itself; the dialog closes either way.
    QFuture<void> storing = m_isNew ? list.addFamily(record) : list.updateFamily(record);
    QPointer<FamilyEditDialog> self(this);
    return finishedHere(storing).then(this, [self] {
        if (!self)
            return;
        self->m_saving = false;
        self->m_save->setEnabled(true);
        self->closeDialog();
    });
}

// Stores an initial member for this family at once, independently of the Save button. Nothing is
// drawn here on success: the new row appears when the watch delivers a list containing it. A
// failure is shown as a toast.
QFuture<void> FamilyEditDialog::addMember()
{
    QPointer<FamilyEditDialog> self(this);
    return finishedHere(familyRepositoryProvider(m_container)->addMember(FamilyMember::initial(m_family.id))).then(this, [self](const Result<Unit> &r) {
        if (self && !r)
            SorviaToast::error(self, QStringLiteral("Błąd dodawania członka: ") + r.error().message());
    });
}

// Works like addMember: the write happens at the click, and the row goes away once a list without
// that member is delivered.
QFuture<void> FamilyEditDialog::deleteMember(const QString &memberId)
{
    QPointer<FamilyEditDialog> self(this);
    return finishedHere(familyRepositoryProvider(m_container)->deleteMember(memberId)).then(this, [self](const Result<Unit> &r) {
        if (self && !r)
            SorviaToast::error(self, QStringLiteral("Błąd usuwania członka: ") + r.error().message());
    });
}

// Takes each delivery of the watch, errors included. Counts are requested for every member each
// time, since a name may have changed; until they arrive the rows show the counts already known
// for that id, or zeros.
void FamilyEditDialog::showMembers(const Result<QList<FamilyMember>> &members)
{
    m_memberList = members;
    if (members)
        for (const FamilyMember &m : *members)
            countFor(m);
    redrawMembers();
}

// The answer comes later, so it is stored by member id and not by row, as the list may have
// changed meanwhile. Counts for someone no longer listed are kept but not drawn.
void FamilyEditDialog::countFor(const FamilyMember &member)
{
    QPointer<FamilyEditDialog> self(this);
    const QString id = member.id;
    finishedHere(correlateSacraments(appDatabaseProvider(m_container), member.firstName, member.lastName))
        .then(this, [self, id](const QMap<QString, int> &counts) {
            // Unchanged counts cause no redraw. A first result of four zeros still differs from
            // the empty map held before it and redraws once. redrawMembers starts no counting
            // itself, so the two cannot trigger each other endlessly.
            if (!self || self->m_counts.value(id) == counts)
                return;
            self->m_counts.insert(id, counts);
            self->redrawMembers();
        });
}

// Gives the member list as text, in list order, with the counts in the order of countKeys. Jan
// Nowak with function "syn" and one baptism becomes "Jan Nowak|syn|1,0,0,0". While loading or
// after an error the result is empty.
QStringList FamilyEditDialog::memberLines() const
{
    QStringList out;
    if (!m_memberList || !*m_memberList)
        return out;
    for (const FamilyMember &m : **m_memberList) {
        QStringList counts;
        for (const QString &k : countKeys)
            counts << QString::number(m_counts.value(m.id).value(k));
        out << m.firstName + QLatin1Char(' ') + m.lastName + QLatin1Char('|') + m.function + QLatin1Char('|') +
                   counts.join(QLatin1Char(','));
    }
    return out;
}

// Rebuilds the whole section from m_memberList and m_counts. The list has three states: not yet
// delivered, failed, or present, and the add button is offered in the last one.
void FamilyEditDialog::redrawMembers()
{
    while (QLayoutItem *item = m_memberRows->takeAt(0)) {
        // Deleting the layout item does not delete its widget. deleteLater puts that off until the
        // event loop runs, so a row can be replaced while one of its own buttons is still handling
        // a click.
        if (item->widget())
            item->widget()->deleteLater();
        delete item;
    }
    if (!m_memberList) {
        auto *busy = new QProgressBar;
        // An equal minimum and maximum of 0 makes Qt show a moving busy bar instead of a
        // percentage.
        busy->setRange(0, 0);
        busy->setFixedHeight(120);
        m_memberRows->addWidget(busy);
        return;
    }
    if (!*m_memberList) {
        auto *error = new QLabel(m_memberList->error().message());
        error->setAlignment(Qt::AlignCenter);
        error->setMinimumHeight(120);
        m_memberRows->addWidget(error);
        return;
    }
    for (const FamilyMember &m : **m_memberList) {
        auto *row = new QWidget;
        auto *grid = new QGridLayout(row);
        grid->setContentsMargins(0, 4, 0, 4);
        auto *name = new QLabel(m.firstName + QLatin1Char(' ') + m.lastName);
        QFont bold = name->font();
        bold.setBold(true);
        name->setFont(bold);
        grid->addWidget(name, 0, 0);
        auto *function = new QLabel(m.function);
        function->setStyleSheet(QStringLiteral("color: #64748B;"));
        grid->addWidget(function, 1, 0);
        auto *remove = new QToolButton;
        remove->setText(QStringLiteral("✕"));
        remove->setToolTip(QStringLiteral("Usuń członka"));
        remove->setObjectName(QStringLiteral("deleteMember_") + m.id);
        // The id is copied into the handler because m refers to an entry of a list that the next
        // delivery replaces.
        connect(remove, &QToolButton::clicked, this, [this, id = m.id] { deleteMember(id); });
        // The button spans the name and function rows in the second column; the badges take a
        // third row across both columns.
        grid->addWidget(remove, 0, 1, 2, 1);
        auto *badges = new QHBoxLayout;
        for (qsizetype i = 0; i < countKeys.size(); ++i)
            badges->addWidget(SacramentVisuals::buildBadge(this, countLabels.at(i), m_counts.value(m.id).value(countKeys.at(i))));
        badges->addStretch(1);
        grid->addLayout(badges, 2, 0, 1, 2);
        m_memberRows->addWidget(row);
    }
    auto *add = new QPushButton(QStringLiteral("Dodaj członka"));
    add->setObjectName(QStringLiteral("addMemberButton"));
    connect(add, &QPushButton::clicked, this, [this] { addMember(); });
    m_memberRows->addWidget(add);
}

// Covers exactly the fields dictation can write, the six lines and the notes. The attention box is
// not among them, so undo leaves it alone.
DictationSnapshot::Values FamilyEditDialog::capture() const
{
    DictationSnapshot::Values v;
    for (const auto &[key, _] : dictatedTexts())
        v.insert(key, m_fields.value(key)->text());
    v.insert(QStringLiteral("notes"), m_notes->toPlainText());
    return v;
}

// Fields with no dictated text keep what they hold. A dictated line replaces the old text, while
// dictated notes are added below it.
void FamilyEditDialog::applyDictatedFields(const DictationFieldMap &fields)
{
    if (fields.isEmpty())
        return;
    // Must come before the first setText, otherwise undo would bring back dictated text instead of
    // the earlier contents.
    m_dictated.takeOnce([this] { return capture(); });
    for (const auto &[key, dictationKey] : dictatedTexts()) {
        if (const auto text = DictationSnapshot::firstText(fields, {dictationKey})) {
            m_fields.value(key)->setText(*text);
            m_dictated.mark(key);
        }
    }
    if (const auto notes = DictationSnapshot::firstText(fields, {QStringLiteral("notes")})) {
        const QString current = m_notes->toPlainText().trimmed();
        // Earlier notes are trimmed and kept: "Chory" followed by a dictated "Nowy adres" gives
        // two lines, and empty notes take the dictated text without a leading line break.
        m_notes->setPlainText(current.isEmpty() ? *notes : current + QLatin1Char('\n') + *notes);
        m_dictated.mark(QStringLiteral("notes"));
    }
    refreshHighlights();
}

// Puts back all captured fields, not just the marked ones, so text typed into any of them after
// the capture is replaced too. With nothing captured it does nothing.
void FamilyEditDialog::undoDictation()
{
    const auto values = m_dictated.takeForUndo();
    if (!values)
        return;
    for (const auto &[key, _] : dictatedTexts())
        m_fields.value(key)->setText(values->value(key).toString());
    m_notes->setPlainText(values->value(QStringLiteral("notes")).toString());
    refreshHighlights();
}

// Visits every highlight and sets it on or off, so marks that no longer hold are cleared as well.
void FamilyEditDialog::refreshHighlights()
{
    for (auto it = m_highlights.cbegin(); it != m_highlights.cend(); ++it)
        it.value()->setHighlighted(m_dictated.isMarked(it.key()));
}

} // namespace families
