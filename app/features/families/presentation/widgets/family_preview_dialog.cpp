/*
 * Shows one family as a read-only card and keeps it in step with the family's members. open()
 * wraps a host widget in a dialog; the host listens to the members provider and calls build()
 * again on each change, swapping the old card for a new one. build() turns the family and the
 * member list into badges, three sections and the actions, using the small address, icon and tab
 * helpers. The host wraps the edit and full-record callbacks so that the card closes first. A tap
 * on a member goes on to the sacrament dialog, opened at the tab that startingTab() picks.
 */
#include "features/families/presentation/widgets/family_preview_dialog.h"

#include "base/utils/polish_address.h"
#include "kit/theme/icon_view.h"
#include "kit/widgets/premium_dialog.h"
#include "kit/widgets/record_preview_modal.h"
#include "features/families/presentation/providers/family_providers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace families {

namespace {

// Badge colours used by build(): red for a family needing attention, green for a synced record,
// amber for one held only locally.
const QColor red{0xE5, 0x39, 0x35};
const QColor green{0x10, 0xB9, 0x81};
const QColor amber{0xF5, 0x9E, 0x0B};

// Makes a missing value and an empty one look the same, so callers need only test for empty text.
QString present(const std::optional<QString> &v) { return v.value_or(QString()); }

// The day is taken in local time, so it depends on the computer's time zone: 2020-05-03 22:00 UTC
// read at UTC+2 is already midnight of the next day and prints 04.05.2020.
QString day(const db::DateTime &dt) { return dt.toQDateTime().toLocalTime().toString(QStringLiteral("dd.MM.yyyy")); }

// One member of the preview: a tap opens the person's sacrament links.
class MemberCard : public QWidget {
public:
    // onOpen may be empty: a tap then does nothing until setOnOpen() supplies a callback.
    MemberCard(const FamilyMember &m, std::function<void()> onOpen) : m_onOpen(std::move(onOpen))
    {
        setObjectName(QStringLiteral("familyPreviewMember"));
        setCursor(Qt::PointingHandCursor);
        auto *row = new QHBoxLayout(this);
        row->setContentsMargins(8, 6, 8, 6);
        // Drawn from the shipped set: an emoji has no colour font on an office computer and its fallback is hair-thin.
        static const QHash<QString, QString> marks{{QStringLiteral("man"), QStringLiteral("man")},
                                                    {QStringLiteral("woman"), QStringLiteral("woman")},
                                                    {QStringLiteral("child"), QStringLiteral("child")},
                                                    {QStringLiteral("elder"), QStringLiteral("elderly")},
                                                    {QStringLiteral("person"), QStringLiteral("person")}};
        // The kind comes from the free-text function and is the key into the table above. Only
        // "elder" maps to a differently named icon, "elderly". A new kind in memberIconKind()
        // needs an entry there too, or value() yields an empty icon name.
        const QString kind = FamilyPreviewDialog::memberIconKind(m.function);
        auto *avatar = new IconView(marks.value(kind), 24);
        avatar->setObjectName(QStringLiteral("memberAvatar"));
        avatar->setProperty("kind", kind);
        row->addWidget(avatar);
        auto *text = new QVBoxLayout;
        auto *top = new QHBoxLayout;
        // Trimming drops the joining space when the first or the last name is empty.
        auto *name = new QLabel((m.firstName + QLatin1Char(' ') + m.lastName).trimmed());
        QFont bold = name->font();
        bold.setBold(true);
        name->setFont(bold);
        top->addWidget(name);
        // A member without a function still gets a chip with a general word; the icon kind for the
        // same empty text is "person".
        auto *chip = new QLabel(m.function.isEmpty() ? QStringLiteral("Członek") : m.function);
        chip->setObjectName(QStringLiteral("memberFunction"));
        // The pale chip carries its own ink: the dark theme's light text would vanish on it.
        chip->setStyleSheet(QStringLiteral("background: #EEF2FF; color: #102C57; border-radius: 8px; padding: 1px 8px;"));
        top->addWidget(chip);
        if (m.isDeceased) {
            auto *deceased = new IconView(QStringLiteral("church"), 16);
            deceased->setObjectName(QStringLiteral("memberDeceased"));
            top->addWidget(deceased, 0, Qt::AlignVCenter);
        }
        top->addStretch(1);
        text->addLayout(top);
        // Collects just the facts that are known, so a missing date leaves no label behind. With
        // neither dates nor contact no line is added at all.
        QStringList facts;
        if (m.dateOfBirth)
            facts << QStringLiteral("Ur.: ") + day(*m.dateOfBirth);
        if (m.weddingDate)
            facts << QStringLiteral("Ślub: ") + day(*m.weddingDate);
        // Contact text made only of spaces counts as missing.
        if (const QString contact = present(m.contactInfo).trimmed(); !contact.isEmpty())
            facts << QStringLiteral("Tel./Kontakt: ") + contact;
        if (!facts.isEmpty()) {
            auto *line = new QLabel(facts.join(QStringLiteral("   ")));
            line->setObjectName(QStringLiteral("memberFacts"));
            line->setStyleSheet(QStringLiteral("color: #64748B;"));
            text->addWidget(line);
        }
        row->addLayout(text, 1);
        auto *links = new QToolButton;
        links->setText(QStringLiteral("✝"));
        links->setToolTip(QStringLiteral("Sakramenty osoby"));
        // Reads m_onOpen at click time, not at connection time, so a callback set after
        // construction is the one that runs.
        QObject::connect(links, &QToolButton::clicked, this, [this] {
            if (m_onOpen)
                m_onOpen();
        });
        row->addWidget(links);
    }

    // Replaces the callback for both the button and the card itself, since both call the same
    // field.
    void setOnOpen(std::function<void()> onOpen) { m_onOpen = std::move(onOpen); }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Only a left button released inside the card counts, so dragging off it before letting go
        // cancels the tap. The base handler runs after the callback, hence the callback must not
        // delete this card synchronously.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_onOpen)
            m_onOpen();
        QWidget::mouseReleaseEvent(event);
    }

private:
    std::function<void()> m_onOpen;
};

// Holds the card and builds it again whenever the family's members change.
class PreviewHost : public QWidget {
public:
    PreviewHost(ProviderContainer &container, const Family &family, std::function<void()> onEdit,
                std::function<void()> onOpenFullRecord)
        : m_container(container), m_family(family), m_onEdit(std::move(onEdit)), m_onOpen(std::move(onOpenFullRecord))
    {
        setObjectName(QStringLiteral("familyPreviewHost"));
        auto *layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        // The provider owns this value and the host keeps only its address, so it must outlive the
        // host's use of it.
        m_members = &familyMembersProvider(container, family.id);
        // With the host as context the connection ends when the host is destroyed, so a later
        // change can't reach a dead widget.
        connect(m_members, &AsyncValueBase::changed, this, [this] { rebuild(); });
        // The first card is built at once from whatever the provider holds, without waiting for a
        // change signal.
        rebuild();
    }

private:
    void rebuild()
    {
        // The wrapped actions live in the card's buttons and may run while the host is going away,
        // so they hold a guarded pointer instead of this.
        QPointer<PreviewHost> self(this);
        // Wraps an action so that the current card closes before it runs. The wrapper looks up
        // m_card when clicked, and keeps its own copy of the action, which therefore still runs if
        // the host is already gone. An empty action just closes the card.
        auto closing = [self](const std::function<void()> &action) {
            return [self, action] {
                if (self && self->m_card)
                    self->m_card->closeDialog();
                if (action)
                    action();
            };
        };
        // While the provider has no value an empty list stands in, so the card shows "0
        // domowników" and the text for a family without members until the next change.
        const QList<FamilyMember> members = m_members->value().value_or(QList<FamilyMember>{});
        // closing() is applied afresh on every rebuild to the stored callbacks, so the wrappers
        // never nest.
        auto *card = FamilyPreviewDialog::build(m_container, m_family, members, closing(m_onEdit), closing(m_onOpen));
        // Deferred deletion lets a handler of the old card that is still running finish before the
        // card goes. On the first build m_card is null and there is nothing to remove.
        if (m_card)
            m_card->deleteLater();
        m_card = card;
        layout()->addWidget(card);
    }

    // Held by reference and passed on to each card, so the container has to outlive the host.
    ProviderContainer &m_container;
    // A copy taken at opening: a rebuild refreshes the members, while the family's own fields stay
    // as they were given.
    Family m_family;
    std::function<void()> m_onEdit, m_onOpen;
    LiveValue<QList<FamilyMember>> *m_members;
    // Turns null by itself once the modal is deleted, which is what the checks in rebuild() rely
    // on.
    QPointer<RecordPreviewModal> m_card;
};

} // namespace

QString FamilyPreviewDialog::fullAddress(const Family &f)
{
    const QString line = polish_address::full(f.addressStreet, f.addressHouseNumber, f.addressApartmentNumber,
                                              f.addressPostalCode, f.addressCity);
    return line.isEmpty() ? QStringLiteral("—") : line;
}

QString FamilyPreviewDialog::streetAndNumber(const Family &f)
{
    return polish_address::streetLine(f.addressStreet.value_or(QString()), f.addressHouseNumber.value_or(QString()),
                                      f.addressApartmentNumber.value_or(QString()));
}

QString FamilyPreviewDialog::place(const Family &f)
{
    return polish_address::townLine(present(f.addressPostalCode), present(f.addressCity));
}

QString FamilyPreviewDialog::memberIconKind(const QString &function)
{
    // Lowering the text first lets the lower-case words below match any capitalisation.
    const QString f = function.toLower();
    // Tests for a word anywhere in the text, so "Ojciec rodziny" contains "ojciec" and gives
    // "man". The words hold Polish letters and must be decoded as UTF-8.
    const auto has = [&f](std::initializer_list<const char *> words) {
        for (const char *w : words)
            if (f.contains(QString::fromUtf8(w)))
                return true;
        return false;
    };
    // The groups are tried from top to bottom and the first hit wins, so their order matters for a
    // text that holds words of two groups.
    if (has({"ojciec", "mąż"}))
        return QStringLiteral("man");
    if (has({"matka", "żona"}))
        return QStringLiteral("woman");
    if (has({"syn", "córka", "dziecko"}))
        return QStringLiteral("child");
    if (has({"dziadek", "babcia"}))
        return QStringLiteral("elder");
    return QStringLiteral("person");
}

sacrament_link::SacramentType FamilyPreviewDialog::startingTab(const FamilyMember &m)
{
    // Checked before the wedding date: a deceased member who was married opens at the funeral tab.
    if (m.isDeceased)
        return sacrament_link::SacramentType::funeral;
    return m.weddingDate ? sacrament_link::SacramentType::marriage : sacrament_link::SacramentType::baptism;
}

RecordPreviewModal *FamilyPreviewDialog::build(ProviderContainer &container, const Family &f, const QList<FamilyMember> &members,
                                               std::function<void()> onEdit, std::function<void()> onOpenFullRecord)
{
    const QString name = present(f.familyName);
    const QString address = fullAddress(f);
    // The order here is the order in the badge list. A family with no name gets a general word
    // after the prefix, so the badge is never left with a bare label.
    QList<QWidget *> badges{
        new RecordBadgePill(QStringLiteral("Rodzina: ") + (name.isEmpty() ? QStringLiteral("Kartoteka") : name),
                            QStringLiteral("family_restroom"), record_preview::navy),
        new RecordBadgePill(QString::number(members.size()) + QStringLiteral(" domowników"), QStringLiteral("people_alt"),
                            record_preview::gold)};
    if (f.attentionRequired)
        badges << new RecordBadgePill(QStringLiteral("Wymaga uwagi"), QStringLiteral("warning_amber"), red);
    // Exactly one of the two sync badges is added, whatever the attention flag says.
    badges << (f.isSynced ? new RecordBadgePill(QStringLiteral("Zsynchronizowano"), QStringLiteral("cloud_done"), green)
                          : new RecordBadgePill(QStringLiteral("Lokalny"), QStringLiteral("cloud_queue"), amber));

    const QColor accent = record_preview::navy;
    auto *addressSection = new RecordPreviewSection(
        QStringLiteral("Dane adresowe i lokalizacyjne"), QStringLiteral("location_on"), accent,
        {new RecordPreviewField(QStringLiteral("Nazwisko rodziny"), name, QStringLiteral("family_restroom"), true, true),
         new RecordPreviewField(QStringLiteral("Pełny adres"), address, QStringLiteral("home"), true),
         new RecordPreviewField(QStringLiteral("Ulica i numer"), streetAndNumber(f), QStringLiteral("location_on")),
         new RecordPreviewField(QStringLiteral("Miejscowość i kod pocztowy"), place(f), QStringLiteral("location_city")),
         new RecordPreviewField(QStringLiteral("Status duszpasterski"),
                                f.attentionRequired ? QStringLiteral("Wymaga szczególnej uwagi duszpasterskiej")
                                                    : QStringLiteral("Kartoteka standardowa"),
                                f.attentionRequired ? QStringLiteral("warning_amber") : QStringLiteral("check_circle"))},
        2);

    QList<QWidget *> people;
    // The label takes the place of the member cards, so the section always has content.
    if (members.isEmpty()) {
        auto *none = new QLabel(QStringLiteral("Brak przypisanych członków rodziny w bazie."));
        none->setObjectName(QStringLiteral("noMembers"));
        people << none;
    }
    ProviderContainer *c = &container;
    for (const FamilyMember &m : members) {
        // Created without a callback because the callback needs a pointer to this very card;
        // setOnOpen() completes it just below.
        auto *card = new MemberCard(m, {});
        QPointer<QWidget> context(card);
        // The member is captured by value since the loop's list may be gone by the time of the
        // tap. The container is captured as a pointer and must still exist then. A card already
        // deleted makes the callback do nothing.
        card->setOnOpen([c, context, m] {
            if (context)
                SacramentLinkDialog::show(*c, context, FamilyPreviewDialog::startingTab(m), m);
        });
        people << card;
    }
    auto *membersSection = new RecordPreviewSection(
        QStringLiteral("Członkowie rodziny (") + QString::number(members.size()) + QLatin1Char(')'), QStringLiteral("people_alt"),
        accent, people, 1);

    QList<QWidget *> notes;
    // The reason for attention needs both the flag and text that isn't blank: text kept on a
    // family whose flag is off stays hidden.
    if (f.attentionRequired && !present(f.attentionNotes).trimmed().isEmpty())
        notes << new RecordPreviewNotes(f.attentionNotes, QStringLiteral("Uwaga duszpasterska / powód szczególnej troski"),
                                        QStringLiteral("warning_amber"));
    // Added even when there are no notes, so this section is never empty, unlike the entries
    // before and after it, which depend on their text.
    notes << new RecordPreviewNotes(f.notes, QStringLiteral("Notatki kolędowe i spostrzeżenia"), QStringLiteral("short_text"));
    if (!present(f.financialNotes).trimmed().isEmpty())
        notes << new RecordPreviewNotes(f.financialNotes, QStringLiteral("Adnotacje materialne / ofiary"), QStringLiteral("credit_card"));
    auto *notesSection =
        new RecordPreviewSection(QStringLiteral("Notatki kolędowe i duszpasterskie"), QStringLiteral("short_text"), accent, notes, 1);

    auto *openFull = new QPushButton(QStringLiteral("Otwórz pełną kartotekę"));
    openFull->setObjectName(QStringLiteral("openFullRecordButton"));
    // The callback is copied into the button's handler. build() adds no closing of its own here;
    // open() gets that behaviour from the wrappers made by PreviewHost.
    QObject::connect(openFull, &QPushButton::clicked, openFull, [onOpenFullRecord] {
        if (onOpenFullRecord)
            onOpenFullRecord();
    });

    RecordPreviewModal::Options o;
    o.title = name.isEmpty() ? QStringLiteral("Kartoteka Rodziny") : QStringLiteral("Rodzina ") + name;
    o.subtitle = QStringLiteral("Adres: ") + address;
    o.icon = QStringLiteral("family_restroom");
    o.badges = badges;
    o.sections = {addressSection, membersSection, notesSection};
    o.onEdit = std::move(onEdit);
    o.editLabel = QStringLiteral("Edytuj dane rodziny");
    o.extraActions = {openFull};
    return new RecordPreviewModal(o);
}

QFuture<void> FamilyPreviewDialog::open(ProviderContainer &container, QWidget *context, const Family &family,
                                        std::function<void()> onEdit, std::function<void()> onOpenFullRecord)
{
    auto *host = new PreviewHost(container, family, std::move(onEdit), std::move(onOpenFullRecord));
    // The dialog's result is dropped: the returned future tells the caller only that the dialog
    // has finished.
    return showPremiumDialog<bool>(context, host).then([](std::optional<bool>) {});
}

} // namespace families
