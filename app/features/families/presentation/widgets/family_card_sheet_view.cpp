#include "features/families/presentation/widgets/family_card_sheet_view.h"

#include "core/providers/session_state.h"
#include "core/providers/test_switch.h"
#include "core/startup/error_guard.h"
#include "core/theme/app_theme.h"
#include "core/theme/icon_view.h"
#include "core/utils/future_coroutine.h"
#include "core/widgets/app_dialog.h"
#include "core/widgets/custom_confirm_dialog.h"
#include "core/widgets/modal_dialog_host.h"
#include "core/widgets/parish_logo_widget.h"
#include "core/widgets/premium_dialog.h"
#include "core/widgets/validated_form_fields.h"
#include "core/widgets/widget_kit.h"
#include "features/families/presentation/providers/family_card_providers.h"
#include "features/families/presentation/providers/family_providers.h"
#include "features/families/presentation/widgets/family_card_history_dialog.h"
#include "features/families/presentation/widgets/family_member_edit_dialog.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace families {

using sacrament_link::SacramentType;

namespace {

std::optional<QString> trimmedOrNone(const QString &text)
{
    const QString t = text.trimmed();
    return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
}

QLabel *caption(const QString &text)
{
    auto *label = new QLabel(text);
    label->setObjectName(QStringLiteral("cardCaption"));
    // Side by side in a narrow window the captions wrap rather than widen the card.
    label->setWordWrap(true);
    return label;
}

QFrame *rule()
{
    auto *line = new QFrame;
    line->setFrameShape(QFrame::HLine);
    line->setObjectName(QStringLiteral("cardRule"));
    return line;
}

// The sheet is the paper form in both themes: its own buttons take the kit's outlined look in
// the paper's ink (the theme's own button colours are made for the theme's surfaces).
const SorviaTokens &paper()
{
    static const SorviaTokens tokens = SorviaTokens::light();
    return tokens;
}

// The sheet's one style sheet: its buttons in the paper's ink and its labels' looks by name.
QString paperRules()
{
    const SorviaTokens &k = paper();
    // Plain texts on the paper in its ink too: the dark theme's light text would not read on it.
    return QStringLiteral("#familyCardFrame QLabel, #familyCardFrame QCheckBox { color: %9; }"
                          "#familyCardFrame QPushButton { background: transparent; color: %1; border: 1px solid %2; "
                          "border-radius: 8px; padding: 6px 14px; font-weight: 600; }"
                          "#familyCardFrame QPushButton:hover { background: %3; }"
                          "#familyCardFrame QPushButton:pressed { background: %4; }"
                          "#familyCardFrame QPushButton:disabled { color: %5; border-color: %5; }"
                          "#familyCardFrame QPushButton[destructive=\"true\"] { color: %6; border-color: %7; }"
                          "#familyCardFrame QPushButton[destructive=\"true\"]:hover { background: %8; }")
        .arg(cssColor(k.navy), cssColor(widget_kit::withAlpha(k.navy, 0.45)), cssColor(widget_kit::withAlpha(k.navy, 0.06)),
             cssColor(k.navy10), cssColor(widget_kit::withAlpha(k.navy, 0.35)), cssColor(k.burgundy),
             cssColor(widget_kit::withAlpha(k.burgundy, 0.45)), cssColor(k.burgundy8))
        .arg(cssColor(lightTheme().colors.body))
        + QStringLiteral(
            "#familyCardFrame QLabel#cardCaption { color: #64748B; font-size: 11px; font-weight: bold; letter-spacing: 1px; }"
            "#familyCardFrame QFrame#cardRule { color: #CBD5E1; }"
            "#familyCardFrame QLabel#cardMuted { color: #64748B; }"
            "#familyCardFrame QLabel#cardEmpty { color: #64748B; font-style: italic; }"
            "#familyCardFrame QLabel#familyNameLabel { font-size: 24px; font-weight: bold; color: #102C57; font-family: serif; }"
            "#familyCardFrame QLabel#attentionTag { background: #FFF3E0; color: #E65100; border-radius: 8px; padding: 2px 8px; }"
            "#familyCardFrame QLabel#familyNotes { background: #F8F4E8; border-radius: 8px; padding: 8px; }"
            "#familyCardFrame QLabel#parentMark { border: 1px solid #102C57; font-weight: bold; color: #102C57; }"
            "#familyCardFrame QLabel#deceasedTag { background: #F1F5F9; border-radius: 6px; padding: 1px 6px; }"
            "#familyCardFrame QLabel#visitYearTag { background: #102C57; color: white; border-radius: 6px; padding: 2px 8px; "
            "font-weight: bold; }"
            "#familyCardFrame QLabel#visitAccepted { background: #E8F5E9; color: #2E7D32; border-radius: 6px; padding: 2px 8px; }");
}

QPushButton *button(const QString &text, const QString &objectName, const QString &icon = QString())
{
    auto *b = new QPushButton(text);
    b->setObjectName(objectName);
    b->setCursor(Qt::PointingHandCursor);
    if (!icon.isEmpty()) {
        b->setIcon(QIcon(sorviaIcon(icon, paper().navy, 18, b->devicePixelRatioF())));
        b->setIconSize(QSize(18, 18));
    }
    return b;
}

QPushButton *removeButton(const QString &text)
{
    QPushButton *b = button(text, QStringLiteral("deletePersonButton"));
    b->setProperty("destructive", true);
    return b;
}

QLabel *nameLabel(const FamilyMember &m)
{
    auto *name = new QLabel(m.firstName + QLatin1Char(' ') + m.lastName);
    name->setObjectName(QStringLiteral("personName"));
    QFont f = name->font();
    f.setBold(true);
    f.setStrikeOut(m.isDeceased);
    name->setFont(f);
    return name;
}

QString birthLine(const FamilyMember &m, bool withPlace)
{
    QString line = cardDate(m.dateOfBirth);
    const QString age = ageText(m.dateOfBirth);
    if (!age.isEmpty())
        line += QLatin1Char(' ') + age;
    if (withPlace && m.placeOfBirth && !m.placeOfBirth->isEmpty())
        line += QStringLiteral(", ") + *m.placeOfBirth;
    return line;
}

// A caption over its value, laid out in the row itself (a box widget each would be one more
// widget to polish for every field of the card).
QVBoxLayout *captioned(const QString &title, const QString &value, const QString &valueName = {}, int maxLines = 0)
{
    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    column->addWidget(caption(title));
    auto *shown = new QLabel(value);
    shown->setObjectName(valueName);
    shown->setWordWrap(true);
    if (maxLines > 0)
        shown->setMaximumHeight(shown->fontMetrics().lineSpacing() * maxLines + 2);
    column->addWidget(shown);
    return column;
}

QString orDash(const std::optional<QString> &text) { return text && !text->isEmpty() ? *text : QStringLiteral("—"); }

} // namespace

// ---- header dialog ----

struct FamilyHeaderDialog::Parts {
    QWidget *content;
    QLineEdit *name;
    QLineEdit *street;
    QLineEdit *house;
    QLineEdit *apartment;
    QLineEdit *postal;
    QLineEdit *city;
    QCheckBox *attention;
    QPlainTextEdit *notes;
    QPushButton *cancel;
    QPushButton *save;
};

FamilyHeaderDialog::Parts FamilyHeaderDialog::makeParts(const Family &f)
{
    Parts p;
    p.content = new QWidget;
    auto *grid = new QGridLayout(p.content);
    grid->setContentsMargins(0, 0, 0, 0);
    auto field = [](const QString &label, const std::optional<QString> &value, const QString &objectName) {
        auto *edit = new QLineEdit(value.value_or(QString()));
        edit->setObjectName(objectName);
        edit->setPlaceholderText(label);
        edit->setAccessibleName(label);
        return edit;
    };
    p.name = field(QStringLiteral("Nazwisko rodziny *"), f.familyName, QStringLiteral("familyName"));
    p.name->setPlaceholderText(QStringLiteral("np. Kowalscy (Kowalski)"));
    p.street = field(QStringLiteral("Ulica"), f.addressStreet, QStringLiteral("street"));
    p.house = field(QStringLiteral("Nr domu"), f.addressHouseNumber, QStringLiteral("houseNumber"));
    p.apartment = field(QStringLiteral("Nr lokalu"), f.addressApartmentNumber, QStringLiteral("apartmentNumber"));
    p.postal = field(QStringLiteral("Kod pocztowy"), f.addressPostalCode, QStringLiteral("postalCode"));
    p.city = field(QStringLiteral("Miejscowość / Miasto"), f.addressCity, QStringLiteral("city"));
    p.attention = new QCheckBox(QStringLiteral("Oznacz flagą uwagi duszpasterskiej"));
    p.attention->setObjectName(QStringLiteral("attention"));
    p.attention->setChecked(f.attentionRequired);
    p.notes = new QPlainTextEdit(f.notes.value_or(QString()));
    p.notes->setObjectName(QStringLiteral("notes"));
    p.notes->setPlaceholderText(QStringLiteral("np. wizyty chorych, sytuacja rodzinna, kontakt"));
    p.notes->setFixedHeight(p.notes->fontMetrics().lineSpacing() * 3 + 16);
    int row = 0;
    grid->addWidget(new QLabel(QStringLiteral("Nazwisko rodziny *")), row++, 0, 1, 3);
    grid->addWidget(p.name, row++, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Ulica")), row, 0);
    grid->addWidget(new QLabel(QStringLiteral("Nr domu")), row, 1);
    grid->addWidget(new QLabel(QStringLiteral("Nr lokalu")), row++, 2);
    grid->addWidget(p.street, row, 0);
    grid->addWidget(p.house, row, 1);
    grid->addWidget(p.apartment, row++, 2);
    grid->addWidget(new QLabel(QStringLiteral("Kod pocztowy")), row, 0);
    grid->addWidget(new QLabel(QStringLiteral("Miejscowość / Miasto")), row++, 1, 1, 2);
    grid->addWidget(p.postal, row, 0);
    grid->addWidget(p.city, row++, 1, 1, 2);
    grid->addWidget(p.attention, row++, 0, 1, 3);
    auto *subtitle = new QLabel(QStringLiteral("Wyróżnia rodzinę na liście kartotek"));
    subtitle->setStyleSheet(QStringLiteral("color: #64748B; font-size: 12px;"));
    grid->addWidget(subtitle, row++, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Uwagi duszpasterskie / Inne dane")), row++, 0, 1, 3);
    grid->addWidget(p.notes, row++, 0, 1, 3);
    p.cancel = button(QStringLiteral("Anuluj"), QStringLiteral("cancelButton"));
    p.cancel->setProperty("variant", QStringLiteral("text"));
    p.save = button(QStringLiteral("Zapisz zmiany"), QStringLiteral("saveButton"));
    p.save->setProperty("variant", QStringLiteral("filled"));
    return p;
}

FamilyHeaderDialog::FamilyHeaderDialog(const Family &family, Save save, QWidget *parent)
    : FamilyHeaderDialog(family, std::move(save), makeParts(family), parent)
{
}

FamilyHeaderDialog::FamilyHeaderDialog(const Family &, Save save, Parts p, QWidget *parent)
    : AppDialog(QStringLiteral("Edytuj nagłówek i adres rodziny"), p.content, {p.cancel, p.save}, 540, std::nullopt, parent),
      m_save(std::move(save)), m_name(p.name), m_street(p.street), m_house(p.house), m_apartment(p.apartment),
      m_postal(p.postal), m_city(p.city), m_attention(p.attention), m_notes(p.notes)
{
    setObjectName(QStringLiteral("familyHeaderDialog"));
    connect(p.cancel, &QPushButton::clicked, this, &AppDialog::closeDialog);
    connect(p.save, &QPushButton::clicked, this, [this] { submit(); });
}

FamilyHeaderValues FamilyHeaderDialog::values() const
{
    return {m_name->text(),   m_street->text(), m_house->text(),           m_apartment->text(),
            m_postal->text(), m_city->text(),   m_attention->isChecked(), m_notes->toPlainText()};
}

QFuture<void> FamilyHeaderDialog::submit()
{
    QPointer<FamilyHeaderDialog> self(this);
    QFuture<bool> saving = m_save(values());
    const bool saved = co_await saving;
    if (saved && self)
        self->closeDialog();
}

// ---- visit dialog ----

struct KoledaVisitDialog::Parts {
    QWidget *content;
    QLineEdit *year;
    QPushButton *date;
    QPlainTextEdit *notes;
    QPushButton *cancel;
    QPushButton *save;
};

KoledaVisitDialog::Parts KoledaVisitDialog::makeParts()
{
    Parts p;
    p.content = new QWidget;
    auto *column = new QVBoxLayout(p.content);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new QLabel(QStringLiteral("Rok kolędy")));
    p.year = new QLineEdit(QString::number(QDate::currentDate().year()));
    p.year->setObjectName(QStringLiteral("year"));
    p.year->setInputMethodHints(Qt::ImhDigitsOnly);
    column->addWidget(p.year);
    column->addWidget(new QLabel(QStringLiteral("Data wizyty")));
    p.date = button(QString(), QStringLiteral("visitDate"));
    column->addWidget(p.date);
    column->addWidget(new QLabel(QStringLiteral("Ustalenia kolędowe / Uwagi")));
    p.notes = new QPlainTextEdit;
    p.notes->setObjectName(QStringLiteral("visitNotes"));
    p.notes->setPlaceholderText(QStringLiteral("np. Przyjęto, błogosławieństwo domu, rozmowa o bierzmowaniu"));
    p.notes->setFixedHeight(p.notes->fontMetrics().lineSpacing() * 3 + 16);
    column->addWidget(p.notes);
    p.cancel = button(QStringLiteral("Anuluj"), QStringLiteral("cancelButton"));
    p.cancel->setProperty("variant", QStringLiteral("text"));
    p.save = button(QStringLiteral("Zapisz kolędę"), QStringLiteral("saveButton"));
    p.save->setProperty("variant", QStringLiteral("filled"));
    return p;
}

KoledaVisitDialog::KoledaVisitDialog(Save save, QWidget *parent) : KoledaVisitDialog(std::move(save), makeParts(), parent) {}

KoledaVisitDialog::KoledaVisitDialog(Save save, Parts p, QWidget *parent)
    : AppDialog(QStringLiteral("Odnotuj wizytę duszpasterską (Kolędę)"), p.content, {p.cancel, p.save}, 480, std::nullopt, parent),
      m_save(std::move(save)), m_year(p.year), m_date(p.date), m_notes(p.notes)
{
    setObjectName(QStringLiteral("koledaVisitDialog"));
    setVisitDate(db::DateTime::nowLocal());
    connect(p.cancel, &QPushButton::clicked, this, &AppDialog::closeDialog);
    connect(p.save, &QPushButton::clicked, this, [this] { submit(); });
    connect(m_date, &QPushButton::clicked, this, &KoledaVisitDialog::pickDate);
}

void KoledaVisitDialog::setVisitDate(const db::DateTime &date)
{
    m_visitDate = date;
    m_date->setText(cardDate(date));
}

void KoledaVisitDialog::pickDate()
{
    QPointer<KoledaVisitDialog> self(this);
    const QDate chosen = m_visitDate.toQDateTime().toLocalTime().date();
    showDatePickerDialog(this, QStringLiteral("Data wizyty"), QDate(2000, 1, 1), QDate::currentDate().addDays(365), chosen)
        .then(this, [self](std::optional<QDate> date) {
            if (self && date && date->isValid())
                self->setVisitDate(db::DateTime(QDateTime(*date, QTime(12, 0))).toLocal());
        });
}

QFuture<void> KoledaVisitDialog::submit()
{
    QPointer<KoledaVisitDialog> self(this);
    QFuture<bool> saving = m_save(m_year->text(), m_visitDate, m_notes->toPlainText());
    const bool saved = co_await saving;
    if (saved && self)
        self->closeDialog();
}

// ---- the sheet ----

FamilyCardSheetView::FamilyCardSheetView(ProviderContainer &container, const Family &family, std::function<void()> printAction,
                                         QWidget *parent)
    : QWidget(parent), m_container(container), m_family(family), m_print(std::move(printAction))
{
    setObjectName(QStringLiteral("familyCardSheetView"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *canvas = new QWidget;
    auto *centre = new QHBoxLayout(canvas);
    auto *frame = new QFrame;
    frame->setObjectName(QStringLiteral("familyCardFrame"));
    frame->setMaximumWidth(1100);
    frame->setStyleSheet(QStringLiteral("#familyCardFrame { background: #FFFDF8; border: 2px solid #102C57; border-radius: 6px; }") +
                         paperRules());
    m_body = new QVBoxLayout(frame);
    m_body->setContentsMargins(28, 24, 28, 24);
    m_body->setSpacing(14);
    centre->addStretch(0);
    centre->addWidget(frame, 1);
    centre->addStretch(0);
    scroll->setWidget(canvas);
    outer->addWidget(scroll);

    m_members = &familyMembersProvider(container, family.id);
    m_versions = &familyCardVersionsProvider(container, family.id);
    connect(m_members, &AsyncValueBase::changed, this, &FamilyCardSheetView::rebuild);
    connect(m_versions, &AsyncValueBase::changed, this, &FamilyCardSheetView::rebuild);
    rebuild();
}

FamilyCardSheetView::~FamilyCardSheetView() = default;

void FamilyCardSheetView::setFamily(const Family &family)
{
    m_family = family;
    rebuild();
}

void FamilyCardSheetView::report(SorviaToastType type, const QString &message)
{
    Q_EMIT feedback(type, message);
    if (isTestModeOrEnv(m_container))
        return;
    if (type == SorviaToastType::warning)
        SorviaToast::warning(this, message);
    else if (type == SorviaToastType::error)
        SorviaToast::error(this, message);
    else
        SorviaToast::info(this, message);
}

void FamilyCardSheetView::rebuild()
{
    // The card is built apart and placed once: a widget placed into the styled sheet is polished
    // there, so a card placed whole polishes each of its widgets once.
    auto *content = new QWidget;
    auto *body = new QVBoxLayout(content);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(14);
    if (m_members->error()) {
        body->addWidget(new QLabel(QStringLiteral("Błąd wczytywania danych: ") + *m_members->error()));
    } else if (!m_members->value() || m_versions->isLoading()) {
        // The card is built once both reads are in, not once for the members and again for the visits.
        auto *progress = new QProgressBar;
        progress->setRange(0, 0);
        body->addWidget(progress);
    } else {
        const HouseholdRoles roles = householdRoles(*m_members->value());
        body->addWidget(buildCardHeader(roles));
        body->addWidget(rule());
        body->addWidget(buildParentsSection(roles));
        body->addWidget(rule());
        body->addWidget(buildChildrenSection(roles));
        body->addWidget(rule());
        body->addWidget(buildOthersSection(roles));
        body->addWidget(rule());
        body->addWidget(buildKoledaSection());
        body->addStretch(1);
    }
    while (QLayoutItem *item = m_body->takeAt(0)) {
        if (QWidget *w = item->widget()) {
            w->hide();
            w->deleteLater();
        }
        delete item;
    }
    m_body->addWidget(content);
    Q_EMIT rebuilt();
}

QWidget *FamilyCardSheetView::buildCardHeader(const HouseholdRoles &roles)
{
    auto *box = new QWidget;
    box->setObjectName(QStringLiteral("cardHeader"));
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    auto *top = new QHBoxLayout;
    auto *nameColumn = new QVBoxLayout;
    nameColumn->addWidget(caption(QStringLiteral("NAZWISKO RODZINY")));
    auto *nameRow = new QHBoxLayout;
    const QString name = m_family.familyName.value_or(QString());
    auto *familyName = new QLabel(name.isEmpty() ? QStringLiteral("—") : name.toUpper());
    familyName->setObjectName(QStringLiteral("familyNameLabel"));
    nameRow->addWidget(familyName);
    if (m_family.attentionRequired) {
        auto *tag = new QLabel(QStringLiteral("⚠ Uwaga"));
        tag->setObjectName(QStringLiteral("attentionTag"));
        tag->setToolTip(QStringLiteral("Wymaga uwagi duszpasterskiej"));
        nameRow->addWidget(tag);
    }
    nameRow->addStretch(1);
    nameColumn->addLayout(nameRow);
    top->addLayout(nameColumn, 2);
    const QString address = cardAddressLine(m_family);
    top->addLayout(captioned(QStringLiteral("ADRES ZAMIESZKANIA"),
                             address.isEmpty() ? QStringLiteral("Brak adresu w kartotece") : address,
                             QStringLiteral("addressLabel")),
                   2);
    top->addLayout(captioned(QStringLiteral("DATA ŚLUBU KOŚCIELNEGO"), cardDate(roles.weddingDate),
                             QStringLiteral("weddingDateLabel")),
                   1);
    column->addLayout(top);

    // The card's buttons wrap in a narrow window rather than widen the card past it.
    auto *actions = new WrapRow(8, 8, Qt::AlignLeft);
    auto *edit = button(QStringLiteral("Edytuj nagłówek i adres"), QStringLiteral("editHeaderButton"), QStringLiteral("edit"));
    auto *history = button(QStringLiteral("Historia zmian (Dziennik audytu)"), QStringLiteral("historyButton"),
                           QStringLiteral("history"));
    auto *print = button(QStringLiteral("Drukuj kartę rodziny"), QStringLiteral("printButton"), QStringLiteral("print"));
    connect(edit, &QPushButton::clicked, this, &FamilyCardSheetView::editFamilyHeader);
    connect(history, &QPushButton::clicked, this, &FamilyCardSheetView::openHistory);
    connect(print, &QPushButton::clicked, this, [this] {
        if (m_print)
            m_print();
    });
    actions->addWidget(edit);
    actions->addWidget(history);
    actions->addWidget(print);
    column->addWidget(actions);
    if (m_family.notes && !m_family.notes->isEmpty()) {
        auto *notes = new QLabel(QStringLiteral("<b>Uwagi duszpasterskie: </b>") + m_family.notes->toHtmlEscaped());
        notes->setObjectName(QStringLiteral("familyNotes"));
        notes->setWordWrap(true);
        column->addWidget(notes);
    }
    return box;
}

QHBoxLayout *FamilyCardSheetView::badges(const FamilyMember &member, bool marriages)
{
    auto *row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    QList<std::pair<QString, SacramentType>> shown{{QStringLiteral("Chrzty"), SacramentType::baptism},
                                                    {QStringLiteral("Bierzmowania"), SacramentType::confirmation}};
    if (marriages)
        shown.append({QStringLiteral("Małżeństwa"), SacramentType::marriage});
    if (member.isDeceased)
        shown.append({QStringLiteral("Pogrzeby"), SacramentType::funeral});
    for (const auto &[name, type] : shown) {
        QPushButton *tap = SacramentVisuals::buildBadgeButton(this, name);
        tap->setObjectName(QStringLiteral("badge_") + name);
        tap->setToolTip(name);
        const FamilyMember person = member;
        const SacramentType book = type;
        connect(tap, &QPushButton::clicked, this, [this, person, book] { openSacramentLinks(person, book); });
        row->addWidget(tap);
    }
    row->addStretch(1);
    return row;
}

QWidget *FamilyCardSheetView::buildParentRow(const std::optional<FamilyMember> &person, bool husband)
{
    const QString label = husband ? QStringLiteral("MĄŻ / OJCIEC") : QStringLiteral("ŻONA / MATKA (panieńskie)");
    const QString letter = husband ? QStringLiteral("M.") : QStringLiteral("Ż.");
    auto *row = new QWidget;
    auto *line = new QHBoxLayout(row);
    line->setContentsMargins(0, 4, 0, 4);
    auto *mark = new QLabel(letter);
    mark->setFixedSize(34, 34);
    mark->setAlignment(Qt::AlignCenter);
    mark->setObjectName(QStringLiteral("parentMark"));
    line->addWidget(mark);
    if (!person) {
        row->setObjectName(husband ? QStringLiteral("emptyHusbandRow") : QStringLiteral("emptyWifeRow"));
        auto *missing = new QLabel(QStringLiteral("Brak wpisu dla: ") + label);
        missing->setObjectName(QStringLiteral("cardEmpty"));
        line->addWidget(missing, 1);
        auto *fill = button(QStringLiteral("Uzupełnij (") + letter + QLatin1Char(')'), QStringLiteral("fillParentButton"));
        connect(fill, &QPushButton::clicked, this, [this, husband] {
            husband ? addNewMember(QStringLiteral("Ojciec / Mąż"), QStringLiteral("parent"))
                    : addNewMember(QStringLiteral("Matka / Żona"), QStringLiteral("parent"));
        });
        line->addWidget(fill);
        return row;
    }
    const FamilyMember m = *person;
    row->setObjectName(husband ? QStringLiteral("husbandRow") : QStringLiteral("wifeRow"));
    auto *who = new QVBoxLayout;
    auto *nameRow = new QHBoxLayout;
    nameRow->addWidget(nameLabel(m));
    if (m.isDeceased) {
        auto *tag = new QLabel(QStringLiteral("† Zmarły ") + cardDate(m.dateOfDeath));
        tag->setObjectName(QStringLiteral("deceasedTag"));
        nameRow->addWidget(tag);
    }
    nameRow->addStretch(1);
    who->addLayout(nameRow);
    auto *function = new QLabel(m.function);
    function->setObjectName(QStringLiteral("cardMuted"));
    who->addWidget(function);
    line->addLayout(who, 3);
    line->addLayout(captioned(QStringLiteral("DATA I MIEJSCE URODZ."), birthLine(m, true), QStringLiteral("birthLine")), 2);
    line->addLayout(badges(m, true), 2);
    line->addLayout(captioned(QStringLiteral("ZAWÓD / UWAGI"), orDash(m.contactInfo), {}, 2), 2);
    auto *edit = button(QStringLiteral("Edytuj dane osoby"), QStringLiteral("editPersonButton"));
    auto *remove = removeButton(QStringLiteral("Usuń osobę"));
    connect(edit, &QPushButton::clicked, this, [this, m] { editMember(m); });
    connect(remove, &QPushButton::clicked, this, [this, m] { deleteMember(m); });
    line->addWidget(edit);
    line->addWidget(remove);
    return row;
}

QWidget *FamilyCardSheetView::buildParentsSection(const HouseholdRoles &roles)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    auto *head = new QHBoxLayout;
    auto *title = caption(QStringLiteral("RODZICE / GŁOWA DOMU (MAŁŻONKOWIE)"));
    // Its buttons wrap in a narrow window rather than widen the card.
    head->addWidget(title, 1);
    auto *adds = new WrapRow(8, 6, Qt::AlignRight);
    if (!roles.husband) {
        auto *add = button(QStringLiteral("Dodaj Męża / Ojca"), QStringLiteral("addHusbandButton"));
        connect(add, &QPushButton::clicked, this, [this] { addNewMember(QStringLiteral("Ojciec / Mąż"), QStringLiteral("parent")); });
        adds->addWidget(add);
    }
    if (!roles.wife) {
        auto *add = button(QStringLiteral("Dodaj Żonę / Matkę"), QStringLiteral("addWifeButton"));
        connect(add, &QPushButton::clicked, this, [this] { addNewMember(QStringLiteral("Matka / Żona"), QStringLiteral("parent")); });
        adds->addWidget(add);
    }
    head->addWidget(adds, 1);
    column->addLayout(head);
    column->addWidget(buildParentRow(roles.husband, true));
    column->addWidget(rule());
    column->addWidget(buildParentRow(roles.wife, false));
    return box;
}

QWidget *FamilyCardSheetView::buildChildrenSection(const HouseholdRoles &roles)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    auto *head = new QHBoxLayout;
    head->addWidget(caption(QStringLiteral("DZIECI (") + QString::number(roles.children.size()) + QLatin1Char(')')));
    head->addStretch(1);
    auto *add = button(QStringLiteral("Dodaj dziecko"), QStringLiteral("addChildButton"));
    connect(add, &QPushButton::clicked, this, [this] { addNewMember(QStringLiteral("Dziecko"), QStringLiteral("child")); });
    head->addWidget(add);
    column->addLayout(head);
    if (roles.children.isEmpty()) {
        auto *none = new QLabel(QStringLiteral("Brak wpisanych dzieci w kartotece rodziny."));
        none->setObjectName(QStringLiteral("cardEmpty"));
        column->addWidget(none);
    }
    int n = 0;
    for (const FamilyMember &m : roles.children) {
        auto *row = new QWidget;
        row->setObjectName(QStringLiteral("childRow"));
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 2, 0, 2);
        line->addWidget(new QLabel(QString::number(++n) + QLatin1Char('.')));
        auto *who = new QVBoxLayout;
        who->addWidget(nameLabel(m));
        if (m.confirmationName && !m.confirmationName->isEmpty())
            who->addWidget(new QLabel(QStringLiteral("Bierzm.: ") + *m.confirmationName));
        line->addLayout(who, 3);
        line->addLayout(captioned(QStringLiteral("DATA I MIEJSCE URODZ."), birthLine(m, true), QStringLiteral("birthLine")),
                        2);
        line->addLayout(badges(m, false), 2);
        line->addLayout(captioned(QStringLiteral("SZKOŁA / PRACA / GRUPA"), orDash(m.contactInfo)), 2);
        auto *edit = button(QStringLiteral("Edytuj dziecko"), QStringLiteral("editPersonButton"));
        auto *remove = removeButton(QStringLiteral("Usuń dziecko"));
        connect(edit, &QPushButton::clicked, this, [this, m] { editMember(m); });
        connect(remove, &QPushButton::clicked, this, [this, m] { deleteMember(m); });
        line->addWidget(edit);
        line->addWidget(remove);
        column->addWidget(row);
    }
    return box;
}

QWidget *FamilyCardSheetView::buildOthersSection(const HouseholdRoles &roles)
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    auto *head = new QHBoxLayout;
    head->addWidget(caption(QStringLiteral("INNI DOMOWNICY / DALSZA RODZINA (") + QString::number(roles.others.size()) + QLatin1Char(')')));
    head->addStretch(1);
    auto *add = button(QStringLiteral("Dodaj domownika"), QStringLiteral("addOtherButton"));
    connect(add, &QPushButton::clicked, this,
            [this] { addNewMember(QStringLiteral("Babcia / Dziadek / Lokator"), QStringLiteral("other")); });
    head->addWidget(add);
    column->addLayout(head);
    if (roles.others.isEmpty()) {
        auto *none = new QLabel(QStringLiteral("Brak innych domowników wpisanych pod tym adresem."));
        none->setObjectName(QStringLiteral("cardEmpty"));
        column->addWidget(none);
    }
    int n = 0;
    for (const FamilyMember &m : roles.others) {
        auto *row = new QWidget;
        row->setObjectName(QStringLiteral("otherRow"));
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 2, 0, 2);
        line->addWidget(new QLabel(QString::number(++n) + QLatin1Char('.')));
        auto *who = new QVBoxLayout;
        who->addWidget(nameLabel(m));
        auto *function = new QLabel(m.function);
        function->setObjectName(QStringLiteral("cardMuted"));
        who->addWidget(function);
        line->addLayout(who, 3);
        line->addLayout(captioned(QStringLiteral("DATA URODZENIA"), birthLine(m, false), QStringLiteral("birthLine")), 2);
        line->addLayout(badges(m, false), 2);
        line->addLayout(captioned(QStringLiteral("ZAWÓD / UWAGI"), orDash(m.contactInfo)), 2);
        auto *edit = button(QStringLiteral("Edytuj domownika"), QStringLiteral("editPersonButton"));
        auto *remove = removeButton(QStringLiteral("Usuń domownika"));
        connect(edit, &QPushButton::clicked, this, [this, m] { editMember(m); });
        connect(remove, &QPushButton::clicked, this, [this, m] { deleteMember(m); });
        line->addWidget(edit);
        line->addWidget(remove);
        column->addWidget(row);
    }
    return box;
}

QWidget *FamilyCardSheetView::buildKoledaSection()
{
    auto *box = new QWidget;
    auto *column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    auto *head = new QHBoxLayout;
    head->addWidget(caption(QStringLiteral("WIZYTY DUSZPASTERSKIE (KOLĘDA)")));
    head->addStretch(1);
    auto *add = button(QStringLiteral("Odnotuj wizytę kolędową"), QStringLiteral("addVisitButton"));
    connect(add, &QPushButton::clicked, this, &FamilyCardSheetView::addKoledaVisit);
    head->addWidget(add);
    column->addLayout(head);
    if (m_versions->error()) {
        column->addWidget(new QLabel(QStringLiteral("Błąd historii kolęd: ") + *m_versions->error()));
        return box;
    }
    if (!m_versions->value()) {
        auto *progress = new QProgressBar;
        progress->setRange(0, 0);
        column->addWidget(progress);
        return box;
    }
    QList<db::FamilyCardVersion> versions = *m_versions->value();
    if (versions.isEmpty()) {
        auto *none = new QLabel(QStringLiteral("Brak odnotowanych wizyt duszpasterskich w kartotece."));
        none->setObjectName(QStringLiteral("cardEmpty"));
        column->addWidget(none);
        return box;
    }
    std::stable_sort(versions.begin(), versions.end(), [](const auto &a, const auto &b) { return a.year > b.year; });
    for (const db::FamilyCardVersion &v : versions) {
        auto *row = new QWidget;
        row->setObjectName(QStringLiteral("visitRow"));
        auto *line = new QHBoxLayout(row);
        line->setContentsMargins(0, 2, 0, 2);
        auto *tag = new QLabel(QStringLiteral("KOLĘDA ") + QString::number(v.year));
        tag->setObjectName(QStringLiteral("visitYearTag"));
        line->addWidget(tag);
        auto *date = new QLabel(QStringLiteral("Data wizyty: ") + cardDate(v.visitDate));
        date->setObjectName(QStringLiteral("visitDateLabel"));
        line->addWidget(date);
        auto *notes = new QLabel(v.notes && !v.notes->isEmpty() ? *v.notes : QStringLiteral("Wizyta duszpasterska odnotowana pomyślnie."));
        notes->setObjectName(QStringLiteral("visitNotesLabel"));
        notes->setWordWrap(true);
        line->addWidget(notes, 1);
        auto *accepted = new QLabel(QStringLiteral("Przyjęto"));
        accepted->setObjectName(QStringLiteral("visitAccepted"));
        line->addWidget(accepted);
        column->addWidget(row);
    }
    return box;
}

// ---- actions ----

FamilyAuditNote FamilyCardSheetView::auditNote(const QString &action, const QString &description) const
{
    const AuthState &auth = sessionStateProvider(m_container).auth();
    FamilyAuditNote note;
    note.userName = QStringLiteral("Kancelaria");
    if (auth.status == AuthState::Status::data && auth.hasUser()) {
        note.userId = auth.user->id;
        if (!auth.user->email.isEmpty())
            note.userName = auth.user->email;
    }
    note.action = action == QLatin1String("delete")   ? AuditAction::delete_
                  : action == QLatin1String("create") ? AuditAction::create
                                                      : AuditAction::update;
    note.description = description;
    note.familyId = m_family.id;
    note.parishId = m_family.parishId;
    return note;
}

FamilyMember FamilyCardSheetView::newMember(const QString &function, const QString &role) const
{
    return FamilyMember::initial(m_family.id).copyWith(
        {.lastName = m_family.familyName.value_or(QString()), .function = function, .memberRole = role});
}

void FamilyCardSheetView::editFamilyHeader()
{
    QPointer<FamilyCardSheetView> self(this);
    auto *dialog = new FamilyHeaderDialog(m_family, [self](const FamilyHeaderValues &values) -> QFuture<bool> {
        return self ? self->saveHeader(values) : QtFuture::makeReadyFuture(false);
    });
    showPremiumDialog<bool>(this, dialog);
}

void FamilyCardSheetView::addNewMember(const QString &function, const QString &role)
{
    QPointer<FamilyCardSheetView> self(this);
    FamilyMemberEditDialog::open(m_container, this, m_family.id, newMember(function, role), [self](const FamilyMember &m) {
        if (self)
            self->saveNewMember(m);
    });
}

void FamilyCardSheetView::editMember(const FamilyMember &member)
{
    QPointer<FamilyCardSheetView> self(this);
    FamilyMemberEditDialog::open(m_container, this, m_family.id, member, [self](const FamilyMember &m) {
        if (self)
            self->saveEditedMember(m);
    });
}

QFuture<void> FamilyCardSheetView::deleteMember(FamilyMember member)
{
    QPointer<FamilyCardSheetView> self(this);
    const QString question = QStringLiteral("Czy na pewno chcesz usunąć członka rodziny: ") + member.firstName + QLatin1Char(' ')
                             + member.lastName + QLatin1Char('?');
    QFuture<bool> asking = m_confirm ? m_confirm(question)
                                     : showCustomConfirmDialog(this, QStringLiteral("Potwierdź usunięcie"), question)
                                           .then([](const std::optional<bool> &answer) { return answer.value_or(false); });
    const bool yes = co_await asking;
    if (!yes || !self)
        co_return;
    QFuture<bool> removing = self->removeMember(member);
    co_await removing;
}

void FamilyCardSheetView::addKoledaVisit()
{
    QPointer<FamilyCardSheetView> self(this);
    auto *dialog = new KoledaVisitDialog(
        [self](const QString &year, const std::optional<db::DateTime> &date, const QString &notes) -> QFuture<bool> {
            return self ? self->recordVisit(year, date, notes) : QtFuture::makeReadyFuture(false);
        });
    showPremiumDialog<bool>(this, dialog);
}

void FamilyCardSheetView::openHistory() { FamilyCardHistoryDialog::show(m_container, this, m_family.id); }

void FamilyCardSheetView::openSacramentLinks(const FamilyMember &member, SacramentType type)
{
    if (m_linkOpener) {
        m_linkOpener(member, type);
        return;
    }
    SacramentLinkDialog::show(m_container, this, type, member);
}

QFuture<bool> FamilyCardSheetView::saveHeader(FamilyHeaderValues values)
{
    QPointer<FamilyCardSheetView> self(this);
    const QString name = values.familyName.trimmed();
    if (name.isEmpty()) {
        report(SorviaToastType::warning, QStringLiteral("Nazwisko rodziny jest wymagane."));
        co_return false;
    }
    // An emptied field clears the stored value: the copy is assigned, not patched.
    Family changed = m_family;
    changed.familyName = name;
    changed.addressStreet = trimmedOrNone(values.street);
    changed.addressHouseNumber = trimmedOrNone(values.houseNumber);
    changed.addressApartmentNumber = trimmedOrNone(values.apartmentNumber);
    changed.addressPostalCode = trimmedOrNone(values.postalCode);
    changed.addressCity = trimmedOrNone(values.city);
    changed.notes = trimmedOrNone(values.notes);
    changed.attentionRequired = values.attentionRequired;
    changed.updatedAt = db::DateTime::nowUtc();
    FamilyNotifier &notifier = familyNotifierProvider(m_container);
    QFuture<void> saving = notifier.updateFamily(
        changed, auditNote(QStringLiteral("update"), QStringLiteral("Zaktualizowano dane nagłówka/adresu rodziny: ") + name));
    co_await saving;
    if (!self)
        co_return false;
    if (notifier.state().status == FamilyStatus::error) {
        self->report(SorviaToastType::error, notifier.state().errorMessage.value_or(QStringLiteral("Nie zapisano zmian.")));
        co_return false;
    }
    self->m_family = changed;
    self->rebuild();
    co_return true;
}

QFuture<bool> FamilyCardSheetView::reportWrite(QFuture<Result<Unit>> write)
{
    QPointer<FamilyCardSheetView> self(this);
    const Result<Unit> result = co_await write;
    if (!self)
        co_return false;
    // The history entry is part of the write: a failed write leaves none.
    if (!result) {
        self->report(SorviaToastType::error, result.error().message());
        co_return false;
    }
    co_return true;
}

QFuture<bool> FamilyCardSheetView::saveNewMember(const FamilyMember &member)
{
    return reportWrite(familyRepositoryProvider(m_container)->addMember(
        member, auditNote(QStringLiteral("create"), QStringLiteral("Dodano członka rodziny: ") + member.firstName + QLatin1Char(' ')
                                                        + member.lastName + QStringLiteral(" (") + member.function
                                                        + QLatin1Char(')'))));
}

QFuture<bool> FamilyCardSheetView::saveEditedMember(const FamilyMember &member)
{
    return reportWrite(familyRepositoryProvider(m_container)->updateMember(
        member, auditNote(QStringLiteral("update"),
                          QStringLiteral("Zaktualizowano dane członka: ") + member.firstName + QLatin1Char(' ') + member.lastName)));
}

QFuture<bool> FamilyCardSheetView::removeMember(const FamilyMember &member)
{
    return reportWrite(familyRepositoryProvider(m_container)->deleteMember(
        member.id, auditNote(QStringLiteral("delete"),
                             QStringLiteral("Usunięto członka rodziny: ") + member.firstName + QLatin1Char(' ') + member.lastName)));
}

QFuture<bool> FamilyCardSheetView::recordVisit(QString yearText, std::optional<db::DateTime> visitDate, QString notes)
{
    QPointer<FamilyCardSheetView> self(this);
    bool ok = false;
    int year = yearText.trimmed().toInt(&ok);
    if (!ok)
        year = QDate::currentDate().year();
    const std::optional<QString> given = notes.isEmpty() ? std::nullopt : std::optional<QString>(notes);
    try {
        QFuture<db::FamilyCardVersion> copying = familyCardRepositoryProvider(m_container)->createVersionCopyPrevious(
            m_family.id, year, visitDate, given,
            auditNote(QStringLiteral("create"),
                      QStringLiteral("Odnotowano wizytę duszpasterską (kolędę) za rok ") + QString::number(year)));
        co_await copying;
        if (!self)
            co_return false;
    } catch (...) {
        // The dialog stays open; the error goes to the application's handler of uncaught errors.
        const QString message = describeException(std::current_exception());
        handleZoneError(message);
        if (self)
            self->report(SorviaToastType::error, message);
        co_return false;
    }
    co_return true;
}

} // namespace families
