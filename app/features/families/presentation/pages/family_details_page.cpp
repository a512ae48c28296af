/*
 * Shows one family's card and offers its printout, CSV export, deletion and change history. The
 * constructor builds the bar and the stack, then bind() listens to three reads: the family, its
 * members and its card versions. Each change runs refresh(), the one place that picks the loading,
 * error, missing or card view and sets the title. The actions ask familyAtHand() when clicked, so
 * they work on the family as last read. Printing and deleting finish later, so they copy what they
 * need and check through a QPointer that the page still exists.
 */
#include "features/families/presentation/pages/family_details_page.h"

#include "base/utils/polish_address.h"
#include "kit/router/router.h"
#include "features/families/presentation/widgets/sacrament_link_dialog.h"
#include "features/families/presentation/providers/family_card_providers.h"
#include "data/local/app_database.h"
#include "core/providers/current_parish_provider.h"
#include "base/utils/future_coroutine.h"
#include "base/async/future_utils.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/widgets/custom_confirm_dialog.h"
#include "kit/widgets/sorvia_toast.h"
#include "features/families/data/datasources/family_csv_data_source.h"
#include "features/families/domain/services/household_roles.h"
#include "features/families/presentation/printouts/family_card_pdf.h"
#include "features/families/presentation/providers/family_providers.h"
#include "features/families/presentation/widgets/family_card_history_dialog.h"
#include "features/families/presentation/widgets/family_card_sheet_view.h"
#include "features/printouts/presentation/dialogs/pdf_preview_dialog.h"
#include "features/printouts/presentation/notifiers/pdf_generator_notifier.h"

#include <QHBoxLayout>
#include <QSet>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace families {

namespace {

// An empty date becomes an invalid QVariant, so the maps below keep the key and hold no value
// under it.
QVariant dateOrNull(const std::optional<db::DateTime> &d) { return d ? QVariant(d->toQDateTime()) : QVariant(); }

// The bar's round icon button of the kit, a hairline circle tinted under the mouse and while
// pressed, drawn by itself: a style sheet on each would be parsed and matched for every page.
class RoundIconButton : public QToolButton {
public:
    // The three colours are copied here and never set again, so a button keeps the theme it was
    // built with.
    RoundIconButton(const QColor &edge, const QColor &hover, const QColor &pressed)
        : m_edge(edge), m_hover(hover), m_pressed(pressed)
    {
        // Makes Qt repaint the button when the mouse enters or leaves it; paintEvent reads
        // underMouse() only while painting, so the tint needs that repaint.
        setAttribute(Qt::WA_Hover);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // An open menu counts as pressed, so the button that owns it stays tinted after the mouse
        // button is let go.
        const bool down = isDown() || (menu() && menu()->isVisible());
        p.setPen(QPen(m_edge, 1));
        p.setBrush(down ? m_pressed : underMouse() ? m_hover : QColor(Qt::transparent));
        // Half a pixel inwards on each side leaves room for the 1 px pen: in a 38 px button the
        // outline runs from 0.5 to 37.5, and its stroke is not cut off at the edge.
        p.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
        const QSize side = iconSize();
        // The icon is centred by hand: a 20 px icon in a 38 px button starts at (38 - 20) / 2 = 9.
        icon().paint(&p, QRect(QPoint((width() - side.width()) / 2, (height() - side.height()) / 2), side), Qt::AlignCenter,
                     isEnabled() ? QIcon::Normal : QIcon::Disabled);
    }

private:
    QColor m_edge, m_hover, m_pressed;
};

} // namespace

// The page keeps the id and never a family of its own; the family is always taken from the
// provider's value. A null router is allowed: the page then works but cannot leave itself.
FamilyDetailsPage::FamilyDetailsPage(ProviderContainer &container, Router *router, const QString &familyId, QWidget *parent)
    : QWidget(parent), m_container(container), m_router(router), m_id(familyId)
{
    setObjectName(QStringLiteral("familyDetailsPage"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);

    const SorviaTheme theme = themeOf(this);
    const auto roundButton = [&theme] {
        return new RoundIconButton(theme.colors.divider, theme.colors.hover, theme.colors.selectedFill);
    };
    auto *bar = new QHBoxLayout;
    QToolButton *back = roundButton();
    back->setObjectName(QStringLiteral("backButton"));
    back->setToolTip(QStringLiteral("Powrót do listy kartotek"));
    connect(back, &QToolButton::clicked, this, [this] {
        if (m_router)
            m_router->pop();
    });
    bar->addWidget(back);
    m_title = new QLabel;
    m_title->setObjectName(QStringLiteral("familyDetailsTitle"));
    bar->addWidget(m_title, 1);

    m_actions = new QWidget;
    auto *actions = new QHBoxLayout(m_actions);
    actions->setContentsMargins(0, 0, 0, 0);
    QToolButton *history = roundButton();
    history->setObjectName(QStringLiteral("historyButton"));
    history->setToolTip(QStringLiteral("Historia zmian (Dziennik audytu)"));
    connect(history, &QToolButton::clicked, this, [this] { openHistory(); });
    QToolButton *print = roundButton();
    print->setObjectName(QStringLiteral("printButton"));
    print->setToolTip(QStringLiteral("Drukuj kartotekę (PDF)"));
    // The family is looked up at the click, not captured here: none has been read when the bar is
    // built, and a later change must reach the printout.
    connect(print, &QToolButton::clicked, this, [this] {
        if (const auto f = familyAtHand())
            printFamilyCard(*f);
    });
    QToolButton *more = roundButton();
    more->setObjectName(QStringLiteral("moreButton"));
    more->setToolTip(QStringLiteral("Więcej opcji"));
    more->setPopupMode(QToolButton::InstantPopup);
    auto *menu = new QMenu(more);
    QAction *exportAction = menu->addAction(QStringLiteral("Eksportuj do CSV"));
    exportAction->setData(QStringLiteral("export"));
    menu->addSeparator();
    QAction *deleteAction = menu->addAction(QStringLiteral("Usuń rodzinę"));
    deleteAction->setData(QStringLiteral("delete"));
    connect(exportAction, &QAction::triggered, this, [this] {
        if (const auto f = familyAtHand())
            exportFamily(*f);
    });
    connect(deleteAction, &QAction::triggered, this, [this] {
        if (const auto f = familyAtHand())
            deleteFamily(*f);
    });
    more->setMenu(menu);
    for (QToolButton *b : {history, print, more})
        actions->addWidget(b);
    // The bar's round icon buttons of the kit, drawn from its icons in the theme's colours
    // (the platform's bevelled tool buttons with emoji read poorly in the dark theme).
    const std::pair<QToolButton *, const char *> icons[] = {
        {back, "arrow_back"}, {history, "history"}, {print, "print"}, {more, "more_vert"}};
    for (const auto &[button, icon] : icons) {
        button->setIcon(QIcon(sorviaIcon(QString::fromLatin1(icon), theme.colors.heading, 20, devicePixelRatioF())));
        button->setIconSize(QSize(20, 20));
        button->setFixedSize(38, 38);
        button->setCursor(Qt::PointingHandCursor);
        // The buttons show an icon and no text, so the tooltip also serves as the name a screen
        // reader can announce.
        button->setAccessibleName(button->toolTip());
    }
    bar->addWidget(m_actions);
    layout->addLayout(bar);

    m_stack = new QStackedWidget;
    m_loading = new QWidget;
    auto *loading = new QVBoxLayout(m_loading);
    auto *busy = new QProgressBar;
    // Equal minimum and maximum make Qt show a busy indicator without a percentage.
    busy->setRange(0, 0);
    busy->setMaximumWidth(200);
    loading->addWidget(busy, 0, Qt::AlignCenter);
    // The error and the missing family are made when first shown: most pages never show them.
    m_stack->addWidget(m_loading);
    layout->addWidget(m_stack, 1);
    // Must come last: bind() ends in refresh(), which already uses the title, the actions and the
    // stack with its loading view.
    bind();
}

FamilyDetailsPage::~FamilyDetailsPage() = default;

// Builds the view on the first call and returns the same one afterwards. It also creates
// m_errorText, so that label may be written to only after this call.
QWidget *FamilyDetailsPage::errorView()
{
    if (m_error)
        return m_error;
    m_error = new QWidget;
    auto *error = new QVBoxLayout(m_error);
    error->addStretch(1);
    auto *icon = new QLabel(QStringLiteral("⚠"));
    icon->setAlignment(Qt::AlignCenter);
    error->addWidget(icon);
    m_errorText = new QLabel;
    m_errorText->setObjectName(QStringLiteral("familyLoadError"));
    m_errorText->setAlignment(Qt::AlignCenter);
    m_errorText->setWordWrap(true);
    error->addWidget(m_errorText);
    auto *retryButton = new QPushButton(QStringLiteral("Ponów próbę"));
    retryButton->setObjectName(QStringLiteral("retryButton"));
    connect(retryButton, &QPushButton::clicked, this, [this] { retry(); });
    error->addWidget(retryButton, 0, Qt::AlignCenter);
    error->addStretch(1);
    m_stack->addWidget(m_error);
    return m_error;
}

QLabel *FamilyDetailsPage::missingView()
{
    if (m_message)
        return m_message;
    m_message = new QLabel(QStringLiteral("Nie znaleziono rodziny o podanym identyfikatorze."));
    m_message->setObjectName(QStringLiteral("familyMissing"));
    m_message->setAlignment(Qt::AlignCenter);
    m_stack->addWidget(m_message);
    return m_message;
}

// Can run more than once: the constructor calls it, and so does each retry().
void FamilyDetailsPage::bind()
{
    if (m_value)
        disconnect(m_value, nullptr, this, nullptr);
    m_value = &singleFamilyProvider(m_container, m_id);
    // The card's members and visits are read along with the family, not after it has arrived;
    // the card is built once all three are in.
    for (AsyncValueBase *read : std::initializer_list<AsyncValueBase *>{
             m_value, &familyMembersProvider(m_container, m_id), &familyCardVersionsProvider(m_container, m_id)}) {
        // Drops all earlier connections from this read to the page, so a repeated bind() leaves
        // one connection per read. Without it each retry would add one more refresh() to every
        // change.
        disconnect(read, nullptr, this, nullptr);
        connect(read, &AsyncValueBase::changed, this, [this] { refresh(); });
    }
    // The signal reports later changes only; a value that is already there has to be shown by this
    // direct call.
    refresh();
}

void FamilyDetailsPage::retry()
{
    // Comes before bind(), so that bind() asks for the family after the old result was given up.
    // The members and versions are not invalidated.
    m_container.invalidate(singleFamilyProvider, m_id);
    bind();
}

// Returns a copy, or nothing while no family has been read or none was found. Callers must check
// it before acting.
std::optional<Family> FamilyDetailsPage::familyAtHand() const
{
    if (!m_value || !m_value->value())
        return std::nullopt;
    return *m_value->value();
}

// Names the view now in the stack. It compares pointers and does not call errorView() or
// missingView(), which would create those views just by asking. Whatever is not one of the three
// known views counts as the card.
QString FamilyDetailsPage::bodyKey() const
{
    QWidget *w = m_stack->currentWidget();
    if (w == m_loading)
        return QStringLiteral("loading");
    if (m_error && w == m_error)
        return QStringLiteral("error");
    if (m_message && w == m_message)
        return QStringLiteral("missing");
    return QStringLiteral("card");
}

void FamilyDetailsPage::refresh()
{
    const std::optional<Family> family = familyAtHand();
    // Print, export and delete need a family, so the whole group is hidden without one. It appears
    // as soon as the family is in, even if the card still waits for the household.
    m_actions->setVisible(family.has_value());
    QFont f = m_title->font();
    f.setBold(false);
    // The order of the branches matters. A reload that still has a value does not bring the
    // loading view back, and the household is waited for only until the sheet exists, so a later
    // reload of members or visits leaves the card in place.
    if (!m_value || (m_value->isLoading() && !m_value->value()) || (family && !m_sheet && !householdRead())) {
        // The household may still be on its way here although the family is known, so this title
        // can stand beside visible actions.
        m_title->setText(QStringLiteral("Wczytywanie rodziny..."));
        m_stack->setCurrentWidget(m_loading);
    } else if (m_value->error() && !family) {
        m_title->setText(QStringLiteral("Szczegóły rodziny"));
        // Called before the text is set, because the label is made inside it. An error counts only
        // without a family: when a reload fails and the old family is still there, the card stays.
        QWidget *error = errorView();
        m_errorText->setText(QStringLiteral("Nie udało się wczytać danych rodziny: ") + *m_value->error());
        m_stack->setCurrentWidget(error);
    } else if (!family) {
        m_title->setText(QStringLiteral("Szczegóły rodziny"));
        m_stack->setCurrentWidget(missingView());
    } else {
        f.setBold(true);
        m_title->setText(QStringLiteral("Karta Rodziny: ") + family->familyName.value_or(QStringLiteral("—")));
        if (!m_sheet) {
            // The sheet keeps the callback, so it holds a guarded pointer and asks for the family
            // at the click; the one used to build the sheet may be outdated by then.
            QPointer<FamilyDetailsPage> self(this);
            // Made in its place, so the card it builds is polished there once.
            m_sheet = new FamilyCardSheetView(
                m_container, *family,
                [self] {
                    if (self)
                        if (const auto at = self->familyAtHand())
                            self->printFamilyCard(*at);
                },
                m_stack);
            m_stack->addWidget(m_sheet);
        } else if (m_sheet->family() != *family) {
            // refresh() also runs when only the members or versions change; the sheet is handed
            // the family again only if it differs.
            m_sheet->setFamily(*family);
        }
        m_stack->setCurrentWidget(m_sheet);
    }
    // The font is set only when the weight really changed, which spares the label a needless new
    // layout on each refresh.
    if (m_title->font() != f)
        m_title->setFont(f);
}

// A failed read counts as finished, for the members as well as the versions; otherwise one broken
// read would keep the page on the loading view for good.
bool FamilyDetailsPage::householdRead() const
{
    const auto &members = familyMembersProvider(m_container, m_id);
    const auto &versions = familyCardVersionsProvider(m_container, m_id);
    return (members.value() || members.error()) && !versions.isLoading();
}

QString FamilyDetailsPage::formatAddress(const Family &f)
{
    return polish_address::full(f.addressStreet, f.addressHouseNumber, f.addressApartmentNumber, f.addressPostalCode,
                                f.addressCity);
}

QVariantMap FamilyDetailsPage::memberToMap(const FamilyMember &m)
{
    return {{QStringLiteral("firstName"), m.firstName},
            {QStringLiteral("lastName"), m.lastName},
            {QStringLiteral("dateOfBirth"), dateOrNull(m.dateOfBirth)},
            {QStringLiteral("function"), m.function}};
}

// Turns the household into the nested map the PDF generator is given. It reads no provider, so the
// result depends on its arguments alone.
QVariantMap FamilyDetailsPage::familyCardData(const Family &family, const QList<FamilyMember> &members,
                                              const FamilyCardExtras &extras)
{
    // The card sheet's roles: one member never fills both rows of the couple.
    const HouseholdRoles roles = householdRoles(members);
    const auto personMap = [&extras](const FamilyMember &m) {
        QVariantMap p = memberToMap(m);
        p.insert(QStringLiteral("role"), m.function);
        // The key is added only for members with a found act. Its absence does not say the person
        // is unbaptized: the register may hold no match, or may not have been read.
        if (extras.baptized.contains(m.id))
            p.insert(QStringLiteral("baptized"), true);
        return p;
    };
    QVariantList children, others;
    for (const FamilyMember &m : roles.children)
        children << personMap(m);
    for (const FamilyMember &m : roles.others)
        others << personMap(m);
    // There is always exactly one couple in the list, even if husband and wife are both empty,
    // because the children hang under it. Other residents go to the top level instead.
    QVariantMap couple{{QStringLiteral("husband"), roles.husband ? QVariant(memberToMap(*roles.husband)) : QVariant()},
                       {QStringLiteral("wife"), roles.wife ? QVariant(memberToMap(*roles.wife)) : QVariant()},
                       {QStringLiteral("weddingDate"), dateOrNull(roles.weddingDate)},
                       {QStringLiteral("children"), children}};
    QVariantMap data{{QStringLiteral("surname"), family.familyName.value_or(QString())},
                     {QStringLiteral("address"), formatAddress(family)},
                     {QStringLiteral("phone"), QString()},
                     {QStringLiteral("visitDate"), QVariant()},
                     {QStringLiteral("notes"), family.notes.value_or(QString())},
                     {QStringLiteral("couples"), QVariantList{couple}},
                     {QStringLiteral("otherResidents"), others}};
    // The last pastoral visit of the card versions, as the sheet lists it.
    if (extras.lastVisit) {
        const db::FamilyCardVersion &v = *extras.lastVisit;
        // A version may carry a year without a day. One from 2023 with no date leaves visitDate
        // empty as set above and still gives visitYear "2023". With no visit at all, visitYear and
        // visitNotes are missing from the map.
        if (v.visitDate)
            data.insert(QStringLiteral("visitDate"), v.visitDate->toQDateTime());
        data.insert(QStringLiteral("visitYear"), QString::number(v.year));
        data.insert(QStringLiteral("visitNotes"), v.notes.value_or(QString()));
    }
    if (extras.parish) {
        const ParishConfiguration &p = *extras.parish;
        // Absent parish details become empty strings, so each key in the parish map is present.
        // Without a parish the whole "parish" key is left out.
        const auto text = [](const std::optional<QString> &v) { return v.value_or(QString()); };
        data.insert(QStringLiteral("parish"),
                    QVariantMap{{QStringLiteral("name"), p.name},
                                {QStringLiteral("street"), text(p.addressStreet)},
                                {QStringLiteral("postalCode"), text(p.addressPostalCode)},
                                {QStringLiteral("city"), text(p.addressCity)},
                                {QStringLiteral("phone"), text(p.phoneNumber)},
                                {QStringLiteral("email"), text(p.email)},
                                {QStringLiteral("website"), text(p.website)}});
    }
    return data;
}

// Skips deleted versions and keeps the highest year. For 2022, a deleted 2024 and 2023, it takes
// 2022, passes over 2024 and ends with 2023. Of two versions from the same year the first in the
// list wins; an empty list gives nothing.
std::optional<db::FamilyCardVersion> FamilyDetailsPage::lastVisit(const QList<db::FamilyCardVersion> &versions)
{
    std::optional<db::FamilyCardVersion> last;
    for (const db::FamilyCardVersion &v : versions)
        if (!v.isDeleted && (!last || v.year > last->year))
            last = v;
    return last;
}

QFuture<void> FamilyDetailsPage::printFamilyCard(const Family &familyAsked)
{
    const Family family = familyAsked; // the task waits: the caller's family may be gone by then
    // Read once: members not loaded yet print as an empty household.
    const QList<FamilyMember> members = familyMembersProvider(m_container, family.id).value().value_or(QList<FamilyMember>{});
    FamilyCardExtras extras;
    extras.parish = currentParishProvider(m_container).state();
    extras.lastVisit = lastVisit(familyCardVersionsProvider(m_container, family.id).value().value_or(QList<db::FamilyCardVersion>{}));
    // The baptism mark: the members whose act the parish's baptism register holds, as the sheet's
    // sacrament links find them. A failed read prints the card without marks.
    if (const std::optional<QString> parishId = familyListParishId(m_container)) {
        const QString parish = *parishId;
        // The query works on its own copies of the members and the parish id and never touches the
        // page, which may close while it runs. It asks once per member, so a household of five
        // means five lookups.
        auto reading = appDatabaseProvider(m_container).submit([members, parish](db::Connection &c) {
            QSet<QString> ids;
            for (const FamilyMember &m : members)
                if (!SacramentLinkDialog::query(c, SacramentLinkDialog::SacramentType::baptism, parish, m).isEmpty())
                    ids.insert(m.id);
            return ids;
        });
        QPointer<FamilyDetailsPage> self(this);
        try {
            // A failed read is thrown again here, which is why the wait stands inside the try; the
            // set then stays empty.
            extras.baptized = co_await reading;
        } catch (const std::exception &e) {
            qWarning("family card: baptisms not read: %s", e.what());
        }
        // The page may have been closed during the wait. Everything below reads m_container
        // through the page, so this check has to come first.
        if (!self)
            co_return;
    }
    const QVariantMap data = familyCardData(family, members, extras);
    PdfGeneratorNotifier *pdf = &pdfGeneratorNotifierProvider(m_container);
    ProviderContainer *container = &m_container;
    // Captures the container and the notifier but not the page, since the preview keeps it for
    // later runs. The style is read at each call, so the same data comes out in whichever style is
    // selected then.
    const auto generate = [container, data, pdf]() -> QFuture<QByteArray> {
        try {
            return familyCardPdfGeneratorProvider(*container).generateFamilyCard(data, pdf->state().selectedStyle);
        } catch (...) {
            // An exception thrown before a future exists is turned into a failed future. Both
            // callers handle errors in onFailed, which a plain throw would bypass.
            return QtFuture::makeExceptionalFuture<QByteArray>(std::current_exception());
        }
    };
    QPointer<FamilyDetailsPage> self(this);
    const QString subtitle = family.familyName.value_or(QString());
    // Another style chosen in the preview builds the same card again in it.
    const auto rebuild = [generate, pdf, subtitle] {
        // The notifier is the context of both callbacks, so a rebuild does not depend on this
        // page. It reports failure through the notifier's state, whereas the first build below
        // shows a toast.
        pdf->update({.status = PdfGenerationStatus::generating});
        generate()
            .then(pdf, [pdf, subtitle](const QByteArray &bytes) { pdf->setPdfBytes(bytes, subtitle, QStringLiteral("Karta rodziny")); })
            .onFailed(pdf, [pdf](const std::exception &e) {
                pdf->update({.status = PdfGenerationStatus::error,
                             .errorMessage = QString::fromUtf8(e.what()),
                             .clearBytes = true});
            });
    };
    auto shown = finishedHere(generate())
        .then(this,
              [self, pdf, subtitle, rebuild](const QByteArray &bytes) {
                  if (!self)
                      return;
                  // The preview dialog is not handed the bytes, so preview mode and the document
                  // are put into the notifier before it opens.
                  pdf->enablePreviewMode();
                  pdf->setPdfBytes(bytes, subtitle, QStringLiteral("Karta rodziny"));
                  PdfPreviewDialog::show(self->m_container, self, rebuild);
              })
        .onFailed(this, [self](const std::exception &e) {
            if (self)
                SorviaToast::error(self, QString::fromUtf8(e.what()));
        });
    // Keeps the returned future unfinished until the preview has been opened or the error shown.
    co_await shown;
}

QFuture<void> FamilyDetailsPage::deleteFamily(const Family &family)
{
    QPointer<FamilyDetailsPage> self(this);
    // Copied because the caller's family may be gone when the user answers; the pointer above
    // covers the page in the same way.
    const QString id = family.id;
    // The step after the dialog returns a future itself. It is unwrapped so that the last step
    // receives a plain bool, after the delete has ended.
    return unwrappedHere(showCustomConfirmDialog(this, QStringLiteral("Potwierdź usunięcie"),
                                   QStringLiteral("Czy na pewno chcesz bezpowrotnie usunąć kartotekę rodziny: ") +
                                       family.familyName.value_or(QString()) + QStringLiteral("?"),
                                   QStringLiteral("Usuń rodzinę"))
        .then(this,
              [self, id](std::optional<bool> yes) -> QFuture<bool> {
                  // A dialog closed without an answer gives an empty optional, which counts as no.
                  // The false then passes down the chain and the page stays open.
                  if (!self || !yes.value_or(false))
                      return QtFuture::makeReadyFuture(false);
                  // Yields true only after the delete has succeeded; a failure skips this step and
                  // the one that leaves the page.
                  return finishedHere(familyNotifierProvider(self->m_container).deleteFamily(id)).then([] { return true; });
              })
        )
        .then(this, [self](bool deleted) {
            if (deleted && self && self->m_router)
                self->m_router->pop();
        });
}

// Has three outcomes: an error toast, a success toast with the path, or silence when no path or an
// empty one comes back, since then there is no file to name.
void FamilyDetailsPage::exportFamily(const Family &family)
{
    const auto saved = FamilyCsvDataSource::exportFamiliesToCsv({family}, std::nullopt);
    if (!saved)
        SorviaToast::error(this, QStringLiteral("Błąd eksportu: ") + saved.error().message());
    else if (*saved && !(*saved)->isEmpty())
        SorviaToast::success(this, QStringLiteral("Wyeksportowano do: ") + **saved);
}

// Needs only the id, so unlike the other actions it does not ask for the family at hand.
QFuture<void> FamilyDetailsPage::openHistory() { return FamilyCardHistoryDialog::show(m_container, this, m_id); }

} // namespace families
