/*
 * Builds the form for one family member, keeps its role, dates and death state consistent while
 * the user types or dictates, and turns it back into a FamilyMember on saving. makeParts creates
 * the widgets before the dialog exists, the constructor connects them and selects the role, and
 * submit checks the names and lengths, hands the result to the callback and closes. Dictation
 * snapshots the form, fills the fields and marks them by key; undo writes the snapshot back. The
 * role list, the highlight keys and the snapshot keys are shared by plain strings across these
 * methods, so a changed key has to be changed wherever it is used.
 */
#include "features/families/presentation/widgets/family_member_edit_dialog.h"
#include "features/families/presentation/widgets/family_form_parts.h"

#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/widgets/ai_field_highlight.h"
#include "kit/widgets/inline_dictation_button.h"
#include "kit/widgets/modal_dialog_host.h"
#include "kit/widgets/premium_dialog.h"
#include "kit/widgets/sorvia_toast.h"
#include "kit/widgets/validated_fields.h"
#include "kit/widgets/validated_form_fields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace families {

namespace {

// The group box is filled in this order, so an index in this list is also the index in the box.
// setRole and the constructor rely on that when they select an entry.
const QStringList roles{QStringLiteral("parent"), QStringLiteral("child"), QStringLiteral("grandparent"), QStringLiteral("other")};

// Converts to local time before formatting, so the day shown is the user's day: in a UTC+1 zone a
// value of 23:00 UTC on 3 May shows as 04.05.
QString dateText(const std::optional<db::DateTime> &date)
{
    return date ? date->toQDateTime().toLocalTime().toString(QStringLiteral("dd.MM.yyyy")) : QStringLiteral("—");
}

// Text of blanks alone counts as no value: "  " gives nullopt, " Kraków " gives "Kraków".
std::optional<QString> trimmedOrNone(const QString &text)
{
    const QString t = text.trimmed();
    return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
}

// Starts from midnight in local time, the zone dateText and the picker convert back to, so a
// picked day reads back as the same day.
db::DateTime localMidnight(const QDate &day) { return db::DateTime(QDateTime(day, QTime(0, 0))).toLocal(); }

// Small grey lines in the program's theme: the light one's slate is lost on the dark dialog.
QString mutedStyle() { return QStringLiteral("color: %1; font-size: 12px;").arg(cssColor(themeOf(nullptr).colors.muted)); }

// The label has no parent yet; the layout in makeParts gives it one. The explicit hide keeps it
// hidden when the dialog is shown, until submit turns it on.
QLabel *errorLabel()
{
    auto *label = new QLabel(QStringLiteral("Wymagane"));
    label->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(cssColor(themeOf(nullptr).colors.error)));
    label->hide();
    return label;
}

} // namespace

FamilyDateTile::FamilyDateTile(const QString &icon, const QString &label, const std::optional<db::DateTime> &date,
                               QWidget *parent)
    : QWidget(parent), m_date(date)
{
    setObjectName(QStringLiteral("familyDateTile"));
    setCursor(Qt::PointingHandCursor);
    // The accessible name is also used by pick as the title of the date picker.
    setAccessibleName(label);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 8, 8, 8);
    // An icon of the kit in the theme's grey: a glyph of the font is faint and takes no colour.
    auto *mark = new IconView(icon, 20);
    mark->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(themeOf(nullptr).colors.muted)));
    row->addWidget(mark);
    auto *column = new QVBoxLayout;
    auto *caption = new QLabel(label);
    caption->setStyleSheet(mutedStyle());
    m_value = new QLabel;
    m_value->setObjectName(QStringLiteral("dateTileValue"));
    column->addWidget(caption);
    column->addWidget(m_value);
    row->addLayout(column, 1);
    m_clear = new QToolButton;
    m_clear->setText(QStringLiteral("✕"));
    m_clear->setToolTip(QStringLiteral("Wyczyść"));
    m_clear->setAutoRaise(true);
    // The button handles its own click, so clearing the date does not also reach the tile and open
    // the picker.
    connect(m_clear, &QToolButton::clicked, this, [this] { setDate(std::nullopt); });
    m_chevron = new QLabel(QStringLiteral("›"));
    row->addWidget(m_clear);
    row->addWidget(m_chevron);
    // The selector matches the object name set above, which keeps the border on the tile and off
    // its child labels. The styled background attribute below is needed because a plain QWidget
    // subclass does not paint a style sheet border by itself.
    setStyleSheet(QStringLiteral("#familyDateTile { border: 1px solid #CBD5E1; border-radius: 10px; }"));
    setAttribute(Qt::WA_StyledBackground);
    // Must come after the value label, the clear button and the chevron are created, since it uses
    // all three. It shows the initial date without emitting dateChanged.
    refresh();
}

// Emits dateChanged on each call, also when the new date equals the old one.
void FamilyDateTile::setDate(const std::optional<db::DateTime> &date)
{
    m_date = date;
    refresh();
    Q_EMIT dateChanged();
}

QString FamilyDateTile::shownText() const { return dateText(m_date); }

void FamilyDateTile::applyPicked(const std::optional<QDate> &picked)
{
    // A dismissed picker changes nothing: the stored date is only cleared on purpose.
    if (picked && picked->isValid())
        setDate(localMidnight(*picked));
}

void FamilyDateTile::pick()
{
    const QDate today = QDate::currentDate();
    // Uses the local day, as dateText does, so the picker opens on the day the tile shows. Without
    // a date it opens on today.
    QDate start = m_date ? m_date->toQDateTime().toLocalTime().date() : today;
    if (start > today)
        start = today;
    // The answer arrives later, when the dialog with this tile may already be closed; the guarded
    // pointer turns a late answer into nothing.
    QPointer<FamilyDateTile> self(this);
    showDatePickerDialog(this, accessibleName(), QDate(1900, 1, 1), today, start).then(this, [self](std::optional<QDate> date) {
        if (self)
            self->applyPicked(date);
    });
}

void FamilyDateTile::mouseReleaseEvent(QMouseEvent *event)
{
    // Acts on release inside the tile, so pressing and then dragging out cancels the tap. Clicks
    // on the icon and labels get here because those widgets leave them to their parent.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        pick();
    QWidget::mouseReleaseEvent(event);
}

// Shows either the clear mark or the chevron, never both: there is something to clear only when a
// date is set.
void FamilyDateTile::refresh()
{
    m_value->setText(shownText());
    m_clear->setVisible(m_date.has_value());
    m_chevron->setVisible(!m_date.has_value());
}

// Carries the widgets from makeParts to the private constructor. The base class needs the content
// and the buttons before the dialog's own members are initialised, so the widgets cannot be
// created in the constructor body. The column is kept so that the dictation button can be inserted
// later.
struct FamilyMemberEditDialog::Parts {
    QWidget *content = nullptr;
    QVBoxLayout *column = nullptr;
    QLineEdit *firstName = nullptr;
    QLineEdit *lastName = nullptr;
    QLineEdit *function = nullptr;
    QLineEdit *placeOfBirth = nullptr;
    QPlainTextEdit *contact = nullptr;
    QComboBox *group = nullptr;
    QCheckBox *deceased = nullptr;
    QLabel *deceasedSubtitle = nullptr;
    FamilyDateTile *birth = nullptr;
    FamilyDateTile *wedding = nullptr;
    FamilyDateTile *death = nullptr;
    QLabel *firstError = nullptr;
    QLabel *lastError = nullptr;
    QLabel *groupLine = nullptr;
    QPushButton *cancel = nullptr;
    QPushButton *save = nullptr;
    QHash<QString, AiFieldHighlight *> highlights;
};

// Static, because it runs before there is a dialog: it can fill fields from the member but not
// connect signals. Selecting the role, the default function hint and the subtitle are left to the
// constructor.
FamilyMemberEditDialog::Parts FamilyMemberEditDialog::makeParts(const FamilyMember &member)
{
    Parts p;
    auto *form = new QWidget;
    p.column = new QVBoxLayout(form);
    p.column->setContentsMargins(0, 0, 0, 0);
    p.column->setSpacing(12);
    // Puts the field in a highlight frame filed under the key. applyDictatedFields must mark
    // exactly the same key, or the frame stays unlit.
    auto wrap = [&p](const QString &key, QWidget *field) {
        auto *highlight = new AiFieldHighlight(field);
        p.highlights.insert(key, highlight);
        return highlight;
    };
    auto labelled = [](const QString &label, QWidget *field, QLabel *error = nullptr) {
        auto *box = new QWidget;
        auto *v = new QVBoxLayout(box);
        v->setContentsMargins(0, 0, 0, 0);
        v->setSpacing(4);
        v->addWidget(new QLabel(label));
        v->addWidget(field);
        if (error)
            v->addWidget(error);
        return box;
    };

    p.firstName = new QLineEdit(member.firstName);
    p.firstName->setObjectName(QStringLiteral("firstName"));
    p.lastName = new QLineEdit(member.lastName);
    p.lastName->setObjectName(QStringLiteral("lastName"));
    p.firstError = errorLabel();
    p.lastError = errorLabel();
    auto *names = new QHBoxLayout;
    names->addWidget(labelled(QStringLiteral("Imię *"), wrap(QStringLiteral("firstName"), p.firstName), p.firstError));
    names->addWidget(labelled(QStringLiteral("Nazwisko *"), wrap(QStringLiteral("lastName"), p.lastName), p.lastError));
    p.column->addLayout(names);

    p.group = new QComboBox;
    p.group->setObjectName(QStringLiteral("group"));
    // The label is for the reader; the role itself travels as item data, and the activated handler
    // reads it from there.
    for (const QString &role : roles)
        p.group->addItem(groupLabel(role), role);
    p.column->addWidget(labelled(QStringLiteral("Grupa"), wrap(QStringLiteral("role"), p.group)));

    p.function = new QLineEdit(member.function);
    p.function->setObjectName(QStringLiteral("function"));
    p.column->addWidget(labelled(QStringLiteral("Funkcja"), wrap(QStringLiteral("function"), p.function)));

    p.birth = new FamilyDateTile(QStringLiteral("event_available"), QStringLiteral("Data urodzenia"), member.dateOfBirth);
    p.wedding = new FamilyDateTile(QStringLiteral("favorite_border"), QStringLiteral("Data ślubu"), member.weddingDate);
    auto *dates = new QHBoxLayout;
    dates->addWidget(wrap(QStringLiteral("birthDate"), p.birth));
    dates->addWidget(wrap(QStringLiteral("weddingDate"), p.wedding));
    p.column->addLayout(dates);

    p.placeOfBirth = new QLineEdit(member.placeOfBirth.value_or(QString()));
    p.placeOfBirth->setObjectName(QStringLiteral("placeOfBirth"));
    p.column->addWidget(labelled(QStringLiteral("Miejsce urodzenia"), wrap(QStringLiteral("birthPlace"), p.placeOfBirth)));

    p.contact = new QPlainTextEdit(member.contactInfo.value_or(QString()));
    p.contact->setObjectName(QStringLiteral("contactInfo"));
    // Height for two lines of the current font plus 16 pixels; with a line spacing of 18 that is
    // 18 * 2 + 16 = 52.
    p.contact->setFixedHeight(p.contact->fontMetrics().lineSpacing() * 2 + 16);
    using field_limits::Kind;
    validated_field::limitInput(p.firstName, QStringLiteral("Imię"), Kind::name);
    validated_field::limitInput(p.lastName, QStringLiteral("Nazwisko"), Kind::name);
    validated_field::limitInput(p.function, QStringLiteral("Funkcja"), Kind::line);
    validated_field::limitInput(p.placeOfBirth, QStringLiteral("Miejsce urodzenia"), Kind::place);
    validated_field::limitInput(p.contact, QStringLiteral("Kontakt / uwagi"), Kind::note);
    p.column->addWidget(labelled(QStringLiteral("Kontakt / uwagi"), wrap(QStringLiteral("contactInfo"), p.contact)));

    p.deceased = new QCheckBox(QStringLiteral("Osoba zmarła"));
    p.deceased->setObjectName(QStringLiteral("deceased"));
    p.deceased->setChecked(member.isDeceased);
    p.deceasedSubtitle = new QLabel;
    p.deceasedSubtitle->setStyleSheet(mutedStyle());
    p.column->addWidget(p.deceased);
    p.column->addWidget(p.deceasedSubtitle);
    // Takes the stored date even when the member is not marked deceased. The tile is then hidden
    // by refreshDeceased, and editedMember leaves the date out.
    p.death = new FamilyDateTile(QStringLiteral("church"), QStringLiteral("Data śmierci"), member.dateOfDeath);
    p.column->addWidget(wrap(QStringLiteral("deathDate"), p.death));

    p.groupLine = new QLabel;
    p.groupLine->setObjectName(QStringLiteral("groupLine"));
    p.groupLine->setStyleSheet(mutedStyle());
    p.column->addWidget(p.groupLine);
    // The scroll area stretches the form to its own height; the stretch takes up the spare space
    // at the bottom instead of spreading the fields apart.
    p.column->addStretch(1);

    p.content = scrolledForm(form);
    const auto buttons = FamilyDialogButtons::make(QStringLiteral("Zapisz"));
    p.cancel = buttons.cancel;
    p.save = buttons.save;
    return p;
}

// Creates the widgets first and delegates, so that the private constructor can pass content and
// buttons on to AppDialog.
FamilyMemberEditDialog::FamilyMemberEditDialog(ProviderContainer &container, const QString &familyId,
                                               const FamilyMember &member, OnSave onSave, QWidget *parent,
                                               Purpose purpose)
    : FamilyMemberEditDialog(container, familyId, member, std::move(onSave), makeParts(member), parent, purpose)
{
}

QString FamilyMemberEditDialog::titleFor(Purpose purpose)
{
    return purpose == Purpose::add ? QStringLiteral("Dodaj członka rodziny") : QStringLiteral("Edytuj członka rodziny");
}

// Expects the parts complete, with a "deathDate" highlight among them, since refreshDeceased looks
// it up without a check. m_role is set in the body and has to be there before the placeholder and
// the group line are written.
FamilyMemberEditDialog::FamilyMemberEditDialog(ProviderContainer &container, const QString &familyId,
                                               const FamilyMember &member, OnSave onSave, Parts p, QWidget *parent,
                                               Purpose purpose)
    : AppDialog(titleFor(purpose), p.content, {p.cancel, p.save}, 620, std::nullopt, parent),
      m_familyId(familyId), m_member(member), m_onSave(std::move(onSave)), m_firstName(p.firstName),
      m_lastName(p.lastName), m_function(p.function), m_placeOfBirth(p.placeOfBirth), m_contact(p.contact),
      m_group(p.group), m_deceased(p.deceased), m_deceasedSubtitle(p.deceasedSubtitle), m_birth(p.birth),
      m_wedding(p.wedding), m_death(p.death), m_firstError(p.firstError), m_lastError(p.lastError),
      m_groupLine(p.groupLine), m_save(p.save), m_highlights(p.highlights)
{
    setObjectName(QStringLiteral("familyMemberEditDialog"));
    m_dictation = inlineDictationFor(container, QStringLiteral("parishioner"), this, QStringLiteral("Dyktuj dane członka rodziny"));
    p.column->insertWidget(0, m_dictation);

    connect(p.cancel, &QPushButton::clicked, this, &AppDialog::closeDialog);
    connect(m_save, &QPushButton::clicked, this, [this] { submit(); });
    // activated reports a choice by the user and not setCurrentIndex, so setRole can move the box
    // without calling itself again.
    connect(m_group, &QComboBox::activated, this, [this](int index) { setRole(m_group->itemData(index).toString()); });
    // toggled also fires when code changes the box, which is why undoDictation blocks it while
    // restoring.
    connect(m_deceased, &QCheckBox::toggled, this, [this](bool on) {
        // Turning it off ends the date of death too.
        if (!on)
            m_death->setDate(std::nullopt);
        refreshDeceased();
    });
    const QString stored = member.memberRole.value_or(QString());
    // A stored role outside the list stays in m_role while the box shows "other", so opening and
    // saving the member does not overwrite it. It changes once the user picks a group or one is
    // dictated.
    m_role = stored.isEmpty() ? QStringLiteral("other") : stored;
    const int index = roles.indexOf(m_role);
    m_group->setCurrentIndex(index < 0 ? roles.indexOf(QStringLiteral("other")) : index);
    m_function->setPlaceholderText(defaultFunction(m_role));
    m_groupLine->setText(QStringLiteral("Grupa: ") + groupLabel(m_role));
    refreshDeceased();
    refreshHighlights();
}

FamilyMemberEditDialog::~FamilyMemberEditDialog() = default;

// The future completes when the dialog is closed, and its yes or no answer is dropped. A caller
// learns of an edit through onSave and not from the future.
QFuture<void> FamilyMemberEditDialog::open(ProviderContainer &container, QWidget *context, const QString &familyId,
                                           const FamilyMember &member, OnSave onSave, Purpose purpose)
{
    auto *dialog = new FamilyMemberEditDialog(container, familyId, member, std::move(onSave), nullptr, purpose);
    return showPremiumDialog<bool>(context, dialog).then([](const std::optional<bool> &) {});
}

// A role not known here gets the label of "other", which covers stored roles outside the list.
QString FamilyMemberEditDialog::groupLabel(const QString &role)
{
    if (role == QLatin1String("parent"))
        return QStringLiteral("Rodzice");
    if (role == QLatin1String("child"))
        return QStringLiteral("Dzieci");
    if (role == QLatin1String("grandparent"))
        return QStringLiteral("Dziadkowie");
    return QStringLiteral("Inni");
}

// Serves as the hint in an empty function field, as the text setRole fills in, and as the value
// editedMember stores when the field is blank.
QString FamilyMemberEditDialog::defaultFunction(const QString &role)
{
    if (role == QLatin1String("parent"))
        return QStringLiteral("Rodzic");
    if (role == QLatin1String("child"))
        return QStringLiteral("Dziecko");
    if (role == QLatin1String("grandparent"))
        return QStringLiteral("Dziadek/Babcia");
    return QStringLiteral("Domownik");
}

// Looks for word parts in lower case, so "Syn Jana" gives "child". The first matching group wins,
// and text without a match gives "other".
QString FamilyMemberEditDialog::roleFromDictated(const QString &text)
{
    const QString t = text.toLower();
    auto any = [&t](std::initializer_list<const char *> words) {
        for (const char *w : words)
            if (t.contains(QString::fromUtf8(w)))
                return true;
        return false;
    };
    // Has to be tested before the next group: "grandparent" contains "parent" and would otherwise
    // come out as a parent.
    if (any({"grandparent"}))
        return QStringLiteral("grandparent");
    if (any({"parent", "rodzic", "ojciec", "matka"}))
        return QStringLiteral("parent");
    if (any({"child", "dziec", "syn", "córk"}))
        return QStringLiteral("child");
    if (any({"dziad"}))
        return QStringLiteral("grandparent");
    return QStringLiteral("other");
}

void FamilyMemberEditDialog::setRole(const QString &role)
{
    // An unknown role becomes "other", so the index looked up next is never -1, which would leave
    // the box without a selection.
    m_role = roles.contains(role) ? role : QStringLiteral("other");
    m_group->setCurrentIndex(roles.indexOf(m_role));
    // Fills a blank function only. Whatever is already there stays, including a default filled in
    // by an earlier choice: after "child" put in "Dziecko", switching to "parent" keeps it.
    if (m_function->text().trimmed().isEmpty())
        m_function->setText(defaultFunction(m_role));
    m_function->setPlaceholderText(defaultFunction(m_role));
    m_groupLine->setText(QStringLiteral("Grupa: ") + groupLabel(m_role));
}

void FamilyMemberEditDialog::refreshDeceased()
{
    const bool on = m_deceased->isChecked();
    m_deceasedSubtitle->setText(on ? QStringLiteral("Zakończono kartotekę osoby.") : QStringLiteral("—"));
    // Hides the highlight frame around the tile and not just the tile, so no empty frame is left
    // in the form.
    m_highlights.value(QStringLiteral("deathDate"))->setVisible(on);
}

// Marks change separately from the frames, so this has to run after marking and after an undo for
// the form to show them.
void FamilyMemberEditDialog::refreshHighlights()
{
    for (auto it = m_highlights.cbegin(); it != m_highlights.cend(); ++it)
        it.value()->setHighlighted(m_dictated.isMarked(it.key()));
}

bool FamilyMemberEditDialog::isHighlighted(const QString &key) const { return m_dictated.isMarked(key); }

// Starts from the member the dialog was opened with and overwrites the fields shown. Each call
// sets a new update time, so two calls do not give equal records.
FamilyMember FamilyMemberEditDialog::editedMember() const
{
    // A field the user emptied clears the stored value; what the dialog does not show stays.
    FamilyMember m = m_member;
    // The family given to the dialog wins over the one in the member.
    m.familyId = m_familyId;
    m.firstName = m_firstName->text().trimmed();
    m.lastName = m_lastName->text().trimmed();
    const QString function = m_function->text().trimmed();
    m.function = function.isEmpty() ? defaultFunction(m_role) : function;
    m.memberRole = m_role;
    m.placeOfBirth = trimmedOrNone(m_placeOfBirth->text());
    m.contactInfo = trimmedOrNone(m_contact->toPlainText());
    m.dateOfBirth = m_birth->date();
    m.weddingDate = m_wedding->date();
    m.isDeceased = m_deceased->isChecked();
    // The date of death is kept only for a member marked deceased, even if the hidden tile still
    // holds one.
    m.dateOfDeath = m.isDeceased ? m_death->date() : std::nullopt;
    m.updatedAt = db::DateTime::nowUtc();
    m.isSynced = false;
    return m;
}

// Checks the names, then the lengths, and hands the member on only when both pass. On a refusal
// the dialog stays open and the callback is not run. Too long a text also gives false, with a
// warning toast.
bool FamilyMemberEditDialog::submit()
{
    const bool firstMissing = m_firstName->text().trimmed().isEmpty();
    const bool lastMissing = m_lastName->text().trimmed().isEmpty();
    // Both labels are set on each attempt, so the error goes away from a name that has been filled
    // in since.
    m_firstError->setVisible(firstMissing);
    m_lastError->setVisible(lastMissing);
    if (firstMissing || lastMissing)
        return false;
    if (auto tooLong = validated_field::refuseTooLong(this)) {
        SorviaToast::warning(this, *tooLong);
        return false;
    }
    // The edited member is read once, before the callback runs and while the fields still exist;
    // closing comes last. Without a callback or a host that step is skipped and the result is
    // still true.
    const FamilyMember edited = editedMember();
    if (m_onSave)
        m_onSave(edited);
    if (auto *host = ModalDialogHost::of(this))
        host->finish(true);
    return true;
}

// Takes the raw, untrimmed form state, so an undo brings back exactly what was typed. The keys are
// those undoDictation reads; some differ from the highlight keys, such as "dateOfBirth" here and
// "birthDate" there.
DictationSnapshot::Values FamilyMemberEditDialog::capture() const
{
    // A missing date becomes an invalid QVariant, which undoDictation turns back into nullopt.
    auto dateValue = [](const std::optional<db::DateTime> &d) {
        return d ? QVariant::fromValue(*d) : QVariant();
    };
    return {{QStringLiteral("firstName"), m_firstName->text()},
            {QStringLiteral("lastName"), m_lastName->text()},
            {QStringLiteral("function"), m_function->text()},
            {QStringLiteral("placeOfBirth"), m_placeOfBirth->text()},
            {QStringLiteral("contactInfo"), m_contact->toPlainText()},
            {QStringLiteral("role"), m_role},
            {QStringLiteral("dateOfBirth"), dateValue(m_birth->date())},
            {QStringLiteral("weddingDate"), dateValue(m_wedding->date())},
            {QStringLiteral("isDeceased"), m_deceased->isChecked()},
            {QStringLiteral("dateOfDeath"), dateValue(m_death->date())}};
}

// Changes just the fields that came with a usable value; the others keep their text. Each changed
// field is marked under its highlight key, which differs from the dictated key: "first_name" fills
// the field marked "firstName".
void FamilyMemberEditDialog::applyDictatedFields(const DictationFieldMap &fields)
{
    if (fields.isEmpty())
        return;
    // Has to come before the first change, or undo would restore dictated values. An empty
    // dictation returned above, so it leaves no snapshot.
    m_dictated.takeOnce([this] { return capture(); });
    auto textOf = [&fields](const QString &key) -> std::optional<QString> {
        return DictationSnapshot::firstText(fields, {key});
    };
    auto setText = [this](const std::optional<QString> &value, QLineEdit *edit, const QString &mark) {
        if (value) {
            edit->setText(*value);
            m_dictated.mark(mark);
        }
    };
    setText(textOf(QStringLiteral("first_name")), m_firstName, QStringLiteral("firstName"));
    setText(textOf(QStringLiteral("last_name")), m_lastName, QStringLiteral("lastName"));
    setText(textOf(QStringLiteral("birth_place")), m_placeOfBirth, QStringLiteral("birthPlace"));
    // One contact field stands for three dictated keys, and a single text goes into it, replacing
    // what was there.
    if (const auto contact = DictationSnapshot::firstText(fields, {QStringLiteral("contact_info"), QStringLiteral("phone"),
                                                                  QStringLiteral("email")})) {
        m_contact->setPlainText(*contact);
        m_dictated.mark(QStringLiteral("contactInfo"));
    }
    setText(textOf(QStringLiteral("function")), m_function, QStringLiteral("function"));

    // Accepts a day written as dd.MM.yyyy, with blanks around it allowed: "03.05.1990" is 3 May
    // 1990, while "1990-05-03" gives nothing, and the tile then keeps its date and gets no mark.
    auto dictatedDay = [&textOf](const QString &key) -> std::optional<QDate> {
        const auto text = textOf(key);
        const QDate day = text ? QDate::fromString(text->trimmed(), QStringLiteral("dd.MM.yyyy")) : QDate();
        return day.isValid() ? std::optional<QDate>(day) : std::nullopt;
    };
    if (const auto day = dictatedDay(QStringLiteral("birth_date"))) {
        m_birth->setDate(localMidnight(*day));
        m_dictated.mark(QStringLiteral("birthDate"));
    }
    if (const auto day = dictatedDay(QStringLiteral("wedding_date"))) {
        m_wedding->setDate(localMidnight(*day));
        m_dictated.mark(QStringLiteral("weddingDate"));
    }
    if (const auto day = dictatedDay(QStringLiteral("death_date"))) {
        // A dictated date of death also marks the member deceased. Without the tick the tile would
        // stay hidden and editedMember would drop the date.
        m_deceased->setChecked(true);
        m_death->setDate(localMidnight(*day));
        m_dictated.mark(QStringLiteral("deathDate"));
    }
    if (const auto role = textOf(QStringLiteral("role"))) {
        // May also fill a blank function with the default. That field then gets no mark of its
        // own, but undo still restores it, as the snapshot holds it. A dictated function is
        // already in place and is kept.
        setRole(roleFromDictated(*role));
        m_dictated.mark(QStringLiteral("role"));
    }
    refreshDeceased();
    refreshHighlights();
}

// Does nothing when there is no snapshot to go back to. Otherwise it restores the whole form, so
// edits typed after the dictation are replaced too.
void FamilyMemberEditDialog::undoDictation()
{
    const auto values = m_dictated.takeForUndo();
    if (!values)
        return;
    auto text = [&values](const char *key) { return values->value(QString::fromLatin1(key)).toString(); };
    auto date = [&values](const char *key) -> std::optional<db::DateTime> {
        const QVariant v = values->value(QString::fromLatin1(key));
        return v.isValid() && !v.isNull() ? std::optional<db::DateTime>(v.value<db::DateTime>()) : std::nullopt;
    };
    m_firstName->setText(text("firstName"));
    m_lastName->setText(text("lastName"));
    m_function->setText(text("function"));
    m_placeOfBirth->setText(text("placeOfBirth"));
    m_contact->setPlainText(text("contactInfo"));
    const QString role = text("role");
    // Sets the role directly instead of through setRole, which would fill a function field that
    // was blank before the dictation and turn a stored role outside the list into "other".
    m_role = role.isEmpty() ? QStringLiteral("other") : role;
    m_group->setCurrentIndex(qMax(0, roles.indexOf(m_role)));
    m_groupLine->setText(QStringLiteral("Grupa: ") + groupLabel(m_role));
    m_function->setPlaceholderText(defaultFunction(m_role));
    m_birth->setDate(date("dateOfBirth"));
    m_wedding->setDate(date("weddingDate"));
    {
        // Keeps the toggled handler from clearing the date of death during the restore. As the
        // handler does not run, refreshDeceased is called below to update the subtitle and the
        // tile.
        const QSignalBlocker block(m_deceased);
        m_deceased->setChecked(values->value(QStringLiteral("isDeceased")).toBool());
    }
    m_death->setDate(date("dateOfDeath"));
    refreshDeceased();
    refreshHighlights();
}

} // namespace families
