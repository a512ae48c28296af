/*
 * Builds a diagnostics page: a bar with five tabs over one scroll area that holds one tab's view
 * at a time. A tab change goes to showTab, which builds the chosen view anew and deletes the old
 * one, so a view's own state does not outlive leaving its tab. The free functions make the cards,
 * rows and labels that the build methods put together. Most action cards go through showThen,
 * which shows a message, waits on the page's clock and runs a closing step; the report opens its
 * dialog at once.
 */
#include "features/testing/presentation/pages/cross_platform_test_page.h"

#include "core/providers/repository_providers.h"
#include "base/async/future_utils.h"
#include "kit/theme/app_theme.h"
#include "kit/theme/icon_view.h"
#include "kit/theme/readable_color.h"
#include "kit/ui/placeholder_page.h"
#include "kit/ui/snack_bar.h"
#include "base/utils/product_info.h"
#include "kit/widgets/app_dialog.h"
#include "kit/widgets/modal_dialog_host.h"
#include "features/data_sync/presentation/widgets/realtime_sync_test_widget.h"
#include "features/testing/presentation/diagnostics_console.h"
#include "features/testing/presentation/providers/diagnostics_asset_panels.h"
#include "features/testing/presentation/widgets/marriage_certificate_test_widget.h"
#include "features/testing/presentation/test_cross_platform_integration.h"

#include <QClipboard>
#include <QDateTime>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTabBar>
#include <QVBoxLayout>

using namespace std::chrono_literals;

namespace {

// Used as they are for icons and tints; as words the accents go through accentInk. A QColor made
// from numbers needs no running application, so these may stand at file scope.
const QColor blue(0x21, 0x96, 0xF3);
const QColor green(0x4C, 0xAF, 0x50);
const QColor orange(0xFF, 0x98, 0x00);
const QColor grey600(0x75, 0x75, 0x75);

// The theme's grey for secondary lines, and an accent as text on the theme's card: the
// brights of the icons (green, orange) are lost on the light one as words.
QColor secondaryInk() { return themeOf(nullptr).colors.muted; }
// Worked out when called. Callers write the result into a style sheet, so a label keeps that
// colour until its view is built again.
QColor accentInk(const QColor &accent) { return readableOn(accent, themeOf(nullptr).colors.card); }

// Gives back two things: the frame as the result and its layout through `body`, whose earlier
// value is overwritten. The frame owns the layout.
QFrame *card(QWidget *parent, QVBoxLayout *&body)
{
    auto *frame = new QFrame(parent);
    frame->setProperty("variant", QStringLiteral("card"));
    body = new QVBoxLayout(frame);
    body->setContentsMargins(16, 16, 16, 16);
    body->setSpacing(8);
    return frame;
}

QLabel *label(const QString &text, QWidget *parent, int pixelSize = 0, QFont::Weight weight = QFont::Normal)
{
    auto *l = new QLabel(text, parent);
    l->setWordWrap(true);
    // Plain text shows a value containing angle brackets as it stands; left to itself QLabel would
    // guess and might treat it as markup.
    l->setTextFormat(Qt::PlainText);
    // Without a size the label keeps the inherited font, and a weight passed on its own has no
    // effect.
    if (pixelSize > 0)
        l->setFont(themeFont(pixelSize, weight));
    return l;
}

QWidget *introCard(const QString &heading, const QString &description, QWidget *parent)
{
    QVBoxLayout *body = nullptr;
    QFrame *frame = card(parent, body);
    frame->setObjectName(QStringLiteral("introCard"));
    body->addWidget(label(heading, frame, 20, QFont::Bold));
    QLabel *text = label(description, frame);
    text->setStyleSheet(QStringLiteral("color: %1;").arg(secondaryInk().name()));
    body->addWidget(text);
    return frame;
}

// A list row inside a card: coloured icon, title, subtitle, trailing icon; a click runs it.
QPushButton *actionCard(const QString &icon, const QColor &colour, const QString &title, const QString &subtitle,
                        const QString &trailing, QWidget *parent)
{
    // One real button with labels laid out inside it, so focus, keyboard and the clicked signal
    // come from QPushButton.
    auto *row = new QPushButton(parent);
    row->setObjectName(QStringLiteral("actionCard"));
    // The button has no text of its own, as the words are in child labels. The property and the
    // accessible name carry the title for code and screen readers.
    row->setProperty("title", title);
    row->setAccessibleName(title);
    row->setCursor(Qt::PointingHandCursor);
    row->setFlat(true);
    row->setProperty("variant", QStringLiteral("card"));
    // QPushButton works out its size hint from its own text and icon, both empty here, and not
    // from the layout inside. The minimum height is what gives the two lines of text their room.
    row->setMinimumHeight(64);
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(16, 10, 16, 10);
    h->setSpacing(16);
    auto *lead = new QLabel(row);
    lead->setPixmap(sorviaIcon(icon, colour, 24, row->devicePixelRatioF()));
    h->addWidget(lead);
    auto *texts = new QVBoxLayout();
    texts->setSpacing(2);
    texts->addWidget(label(title, row, 15, QFont::Medium));
    QLabel *sub = label(subtitle, row, 13);
    sub->setStyleSheet(QStringLiteral("color: %1;").arg(secondaryInk().name()));
    texts->addWidget(sub);
    // The stretch gives the texts the spare width and so holds the trailing icon at the right
    // edge.
    h->addLayout(texts, 1);
    auto *end = new QLabel(row);
    end->setPixmap(sorviaIcon(trailing, grey600, 20, row->devicePixelRatioF()));
    h->addWidget(end);
    // Makes the labels transparent to the mouse, so that press, release and hover go to the button
    // beneath. It has to come after the last label is added, because findChildren sees just those
    // that exist by then.
    for (QLabel *l : row->findChildren<QLabel *>())
        l->setAttribute(Qt::WA_TransparentForMouseEvents);
    return row;
}

QWidget *infoRow(const QString &name, const QString &value, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 4, 0, 4);
    QLabel *left = label(name, row);
    left->setStyleSheet(QStringLiteral("color: %1;").arg(secondaryInk().name()));
    QLabel *right = label(value, row, 14, QFont::Medium);
    // infoRow and statusRow give their value label the same object name, so a value is looked up
    // inside its row, and the row is told apart by its accessible name.
    right->setObjectName(QStringLiteral("value"));
    right->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The name takes the spare width, which puts the value at the right edge.
    h->addWidget(left, 1);
    h->addWidget(right);
    row->setAccessibleName(name);
    return row;
}

QWidget *statusRow(const QString &name, const QString &value, const QColor &colour, QWidget *parent)
{
    auto *row = new QWidget(parent);
    auto *h = new QHBoxLayout(row);
    h->setContentsMargins(0, 4, 0, 4);
    h->addWidget(label(name, row), 1);
    QLabel *pill = label(value, row, 12, QFont::Bold);
    pill->setObjectName(QStringLiteral("value"));
    // A pill stays on one line; wrapped text would stretch its rounded background over several.
    pill->setWordWrap(false);
    // The background is the accent at alpha 26 of 255, about a tenth, so the card shows through.
    // It needs cssColor because QColor::name() writes red, green and blue and leaves the alpha
    // out. The text takes the readable form of the same accent.
    pill->setStyleSheet(QStringLiteral("QLabel { color: %1; background: %2; border-radius: 12px; padding: 4px 8px; }")
                            .arg(accentInk(colour).name(), cssColor(QColor(colour.red(), colour.green(), colour.blue(), 26))));
    h->addWidget(pill);
    row->setAccessibleName(name);
    return row;
}

QWidget *statusCard(const QString &heading, const QList<QWidget *> &rows, QWidget *parent)
{
    QVBoxLayout *body = nullptr;
    QFrame *frame = card(parent, body);
    frame->setAccessibleName(heading);
    body->addWidget(label(heading, frame, 16, QFont::Bold));
    for (QWidget *row : rows) {
        // The rows arrive as children of the tab's view. From here the card owns them and they are
        // deleted with it.
        row->setParent(frame);
        body->addWidget(row);
    }
    return frame;
}

// Installs the layout on the view. A widget takes one layout, so this is called once for a view.
QVBoxLayout *column(QWidget *view)
{
    auto *v = new QVBoxLayout(view);
    v->setContentsMargins(16, 16, 16, 16);
    v->setSpacing(16);
    return v;
}

QWidget *assetPanel(const DiagnosticsAssetPanels::Make &make, const QString &title, ProviderContainer &c, QWidget *parent)
{
    // An empty maker gives a placeholder, and `title` is used in that case alone. A maker that is
    // set must return a widget, since the result is used without a test.
    QWidget *panel = make ? make(c) : new PlaceholderPage(title);
    // Gives the panel to the tab's view, so that it is deleted when the tab is left.
    panel->setParent(parent);
    if (!make)
        panel->setMinimumHeight(160);
    return panel;
}

} // namespace

CrossPlatformTestPage::CrossPlatformTestPage(ProviderContainer &container, QWidget *parent)
    : QWidget(parent), m_container(container), m_clock(diagnosticsClockProvider(container)), m_tabs(new QTabBar(this)),
      m_scroll(new QScrollArea(this))
{
    setObjectName(QStringLiteral("crossPlatformTestPage"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    auto *appBar = new QFrame(this);
    appBar->setObjectName(QStringLiteral("appBar"));
    // The selectors are tied to the bar's object name, so the white text does not reach the views
    // below. An unselected tab has a transparent border as wide as the selected one's white
    // border; without it the tabs would change height on selection.
    appBar->setStyleSheet(QStringLiteral("#appBar { background: #1565C0; } #appBar QLabel { color: white; }"
                                         "#appBar QTabBar::tab { color: rgba(255, 255, 255, 180); background: transparent; "
                                         "padding: 10px 16px; border: none; border-bottom: 2px solid transparent; }"
                                         "#appBar QTabBar::tab:selected { color: white; border-bottom: 2px solid white; }"));
    auto *bar = new QVBoxLayout(appBar);
    bar->setContentsMargins(16, 12, 16, 0);
    auto *title = label(QStringLiteral("Testy wieloplatformowe"), appBar, 20, QFont::Medium);
    title->setObjectName(QStringLiteral("pageTitle"));
    bar->addWidget(title);
    m_tabs->setObjectName(QStringLiteral("tabs"));
    m_tabs->setExpanding(false);
    m_tabs->setUsesScrollButtons(true);
    m_tabs->setDrawBase(false);
    // The order must match the cases in showTab: 0 is synchronisation, 1 integration, 2 assets, 3
    // documents, and 4 falls to the default. A tab put in between shifts the numbers after it.
    const QList<std::pair<QString, QString>> tabs{{QStringLiteral("sync"), QStringLiteral("Synchronizacja")},
                                                  {QStringLiteral("integration_instructions"), QStringLiteral("Integracja")},
                                                  {QStringLiteral("image"), QStringLiteral("Zasoby")},
                                                  {QStringLiteral("document_scanner"), QStringLiteral("Dokumenty")},
                                                  {QStringLiteral("analytics"), QStringLiteral("Diagnostyka")}};
    for (const auto &[icon, text] : tabs)
        m_tabs->addTab(QIcon(sorviaIcon(icon, Qt::white, 18, devicePixelRatioF())), text);
    bar->addWidget(m_tabs);
    outer->addWidget(appBar);

    m_scroll->setObjectName(QStringLiteral("tabView"));
    // Lets the view follow the width of the scroll area, so wrapped labels break to fit it and
    // cards fill it.
    m_scroll->setWidgetResizable(true);
    m_scroll->setFrameShape(QFrame::NoFrame);
    outer->addWidget(m_scroll, 1);

    // QTabBar makes the first tab current while it is being added, before this connection exists.
    // The first view therefore needs the direct call below, and connecting earlier would build it
    // twice.
    connect(m_tabs, &QTabBar::currentChanged, this, &CrossPlatformTestPage::showTab);
    showTab(0);
}

void CrossPlatformTestPage::showTab(int index)
{
    // The new view is built while the old one still stands. takeWidget then gives the old one up
    // without deleting it, which is why it is deleted by hand. On the first call there is none,
    // and deleting null does nothing.
    QWidget *view = nullptr;
    switch (index) {
    case 0:
        view = buildSyncTab();
        break;
    case 1:
        view = buildIntegrationTab();
        break;
    case 2:
        view = buildAssetsTab();
        break;
    case 3:
        view = buildDocumentsTab();
        break;
    // Serves index 4 and anything else, including the -1 QTabBar sends when it has no current tab.
    default:
        view = buildDiagnosticsTab();
        break;
    }
    // The old view and its panels go with the tab.
    delete m_scroll->takeWidget();
    m_view = view;
    m_scroll->setWidget(view);
}

// Starts a tab: makes the view, hands it back through `view`, and returns its layout with the
// intro card already in it, so what the caller adds comes below that card.
QVBoxLayout *CrossPlatformTestPage::tabView(QWidget *&view, const QString &name, const QString &heading,
                                            const QString &description)
{
    // Made without a parent. It belongs to nobody until showTab passes it to the scroll area,
    // which takes ownership.
    view = new QWidget;
    view->setObjectName(name);
    QVBoxLayout *v = column(view);
    v->addWidget(introCard(heading, description, view));
    return v;
}

// The layout must already be installed on a widget: the cards get their parent from it, and it
// would be null otherwise.
void CrossPlatformTestPage::addActionCards(QVBoxLayout *layout, const QList<ActionCard> &actions)
{
    // A layout of its own sets the cards 8 px apart, while the column around it keeps 16 px
    // between its parts.
    auto *cards = new QVBoxLayout();
    cards->setSpacing(8);
    for (const ActionCard &a : actions) {
        QPushButton *row = actionCard(a.icon, a.colour, a.title, a.subtitle, a.trailing, layout->parentWidget());
        // `run` is a member function of the page, so it is called on this object. The connection
        // ends when either the page or the card is gone.
        connect(row, &QPushButton::clicked, this, a.run);
        cards->addWidget(row);
    }
    layout->addLayout(cards);
}

QWidget *CrossPlatformTestPage::buildSyncTab()
{
    QWidget *view = nullptr;
    QVBoxLayout *v = tabView(view, QStringLiteral("syncTab"), QStringLiteral("Synchronizacja Realtime"),
                             QStringLiteral("Testuj synchronizację danych między urządzeniami w czasie rzeczywistym. "
                                            "Otwórz aplikację na kilku urządzeniach i obserwuj jak zmiany są "
                                            "synchronizowane."));
    auto *panel = new RealtimeSyncTestWidget(supabaseProvider(m_container), view);
    // The panel keeps this height at any window size; when the window is lower, the tab scrolls.
    panel->setFixedHeight(600);
    v->addWidget(panel);
    // Takes up the height left over, so that in a tall window the content stays at the top instead
    // of being spread out.
    v->addStretch();
    return view;
}

QWidget *CrossPlatformTestPage::buildIntegrationTab()
{
    QWidget *view = nullptr;
    QVBoxLayout *v = tabView(view, QStringLiteral("integrationTab"), QStringLiteral("Testy Integracji Wieloplatformowej"),
                             QStringLiteral("Kompleksowe testy integracji danych, konfiguracji parafii oraz "
                                            "wyświetlania logo i podpisu."));
    // Both widgets are made anew on each visit to the tab and deleted with the view, so their
    // results are gone after switching away.
    v->addWidget(new CrossPlatformTestWidget(m_container, view));
    v->addWidget(new MarriageCertificateTestWidget(m_container, view));
    const QString forward = QStringLiteral("arrow_forward");
    // Each entry gives icon, colour, title, subtitle, trailing icon and handler, in that order.
    // Four of them are texts, so two in the wrong places would still compile.
    addActionCards(v, {{QStringLiteral("cloud_download"), blue, QStringLiteral("Wymuś synchronizację"),
                        QStringLiteral("Pobierz najnowsze dane z serwera"), forward, &CrossPlatformTestPage::forceSync},
                       {QStringLiteral("refresh"), green, QStringLiteral("Odśwież konfigurację"),
                        QStringLiteral("Załaduj ponownie ustawienia parafii"), forward,
                        &CrossPlatformTestPage::refreshConfiguration},
                       {QStringLiteral("bug_report"), orange, QStringLiteral("Raport błędów"),
                        QStringLiteral("Wygeneruj raport diagnostyczny"), forward,
                        &CrossPlatformTestPage::generateErrorReport}});
    v->addStretch();
    return view;
}

QWidget *CrossPlatformTestPage::buildAssetsTab()
{
    QWidget *view = nullptr;
    QVBoxLayout *v = tabView(view, QStringLiteral("assetsTab"), QStringLiteral("Testowanie Zasobów"),
                             QStringLiteral("Testuj ładowanie logo i podpisu. Sprawdź czy zasoby są poprawnie "
                                            "wczytywane na różnych platformach."));
    // The makers come from a provider and either may be empty, in which case assetPanel puts a
    // placeholder with the given title in its place.
    const DiagnosticsAssetPanels &panels = diagnosticsAssetPanelsProvider(m_container);
    v->addWidget(assetPanel(panels.quickAssetTest, QStringLiteral("🧪 Szybkie testowanie assetów"), m_container, view));
    v->addWidget(assetPanel(panels.assetDiagnostic, QStringLiteral("🔍 Diagnostyka Assetów"), m_container, view));
    v->addStretch();
    return view;
}

QWidget *CrossPlatformTestPage::buildDocumentsTab()
{
    QWidget *view = nullptr;
    QVBoxLayout *v = tabView(view, QStringLiteral("documentsTab"), QStringLiteral("Testowanie Dokumentów"),
                             QStringLiteral("Generuj i testuj dokumenty pogrzebowe. Sprawdź czy logo i podpis są "
                                            "poprawnie wyświetlane."));
    const QString pdf = QStringLiteral("picture_as_pdf");
    // The first two handlers end in a message with a button, the third in a dialog.
    addActionCards(v, {{QStringLiteral("description"), blue, QStringLiteral("Zgoda na pogrzeb"),
                        QStringLiteral("Wygeneruj dokument \"Zgoda na pogrzeb poza parafią\""), pdf,
                        &CrossPlatformTestPage::testFuneralConsentDocument},
                       {QStringLiteral("verified"), green, QStringLiteral("Certyfikat pogrzebowy"),
                        QStringLiteral("Wygeneruj certyfikat pogrzebowy"), pdf,
                        &CrossPlatformTestPage::testFuneralCertificateDocument},
                       {QStringLiteral("compare_arrows"), orange, QStringLiteral("Porównanie dokumentów"),
                        QStringLiteral("Porównaj layout różnych dokumentów"), QStringLiteral("analytics"),
                        &CrossPlatformTestPage::compareDocuments}});
    v->addStretch();
    return view;
}

QWidget *CrossPlatformTestPage::buildDiagnosticsTab()
{
    QWidget *view = nullptr;
    QVBoxLayout *v = tabView(view, QStringLiteral("diagnosticsTab"), QStringLiteral("Diagnostyka Systemu"),
                             QStringLiteral("Szczegółowe informacje o systemie, konfiguracji i potencjalnych problemach."));
    const QString today =
        DiagnosticsClock::localText(m_clock.now()).left(10); // yyyy-MM-dd
    // The rows are built under the view first, because the card does not exist until statusCard
    // makes it and moves them over.
    v->addWidget(statusCard(QStringLiteral("Informacje o Systemie"),
                            {infoRow(QStringLiteral("Platforma"), QStringLiteral("Web"), view),
                             infoRow(QStringLiteral("Wersja Qt"), QStringLiteral(QT_VERSION_STR), view),
                             infoRow(QStringLiteral("Data buildu"), today, view),
                             infoRow(QStringLiteral("Tryb"), QStringLiteral("Produkcja"), view),
                             infoRow(QStringLiteral("URL"), productWebAddress(), view)},
                            view));
    // The colour is chosen here row by row; statusRow does not derive it from the text.
    v->addWidget(statusCard(QStringLiteral("Status Konfiguracji"),
                            {statusRow(QStringLiteral("Konfiguracja Parafii"), QStringLiteral("Załadowana"), green, view),
                             statusRow(QStringLiteral("Ustawienia Modułów"), QStringLiteral("Zsynchronizowane"), green, view),
                             statusRow(QStringLiteral("Logo"), QStringLiteral("Dostępne"), green, view),
                             statusRow(QStringLiteral("Podpis"), QStringLiteral("Dostępny"), green, view),
                             statusRow(QStringLiteral("Dokumenty"), QStringLiteral("Standaryzowane"), orange, view)},
                            view));
    v->addWidget(statusCard(QStringLiteral("Status Sieci"),
                            {statusRow(QStringLiteral("Połączenie z Supabase"), QStringLiteral("Aktywne"), green, view),
                             statusRow(QStringLiteral("Synchronizacja Realtime"), QStringLiteral("Włączona"), green, view),
                             statusRow(QStringLiteral("Czas odpowiedzi"), QStringLiteral("< 100ms"), green, view),
                             statusRow(QStringLiteral("Ostatnia synchronizacja"), QStringLiteral("Przed chwilą"), green, view)},
                            view));
    v->addStretch();
    return view;
}

// Shows `first` at once and runs `then` after the wait. The closing steps hold a bare pointer to
// the page, which is sound because the continuation is tied to the page and dropped with it. It is
// not tied to the tab, so switching tabs does not stop it. Calls do not cancel one another: two
// quick clicks give two closing steps.
void CrossPlatformTestPage::showThen(const QString &first, std::chrono::milliseconds wait, std::function<void()> then)
{
    // The wait comes from m_clock, not from a timer made here, so the clock behind
    // diagnosticsClockProvider decides how long it really takes.
    snackBarMessengerProvider(m_container).show(first);
    // The page as context: a page closed meanwhile shows nothing more.
    finishedHere(m_clock.sleep(wait)).then(this, [then = std::move(then)] { then(); });
}

void CrossPlatformTestPage::testFuneralConsentDocument()
{
    showThen(QStringLiteral("Generowanie dokumentu zgody na pogrzeb..."), 2s, [this] {
        // A Message is built instead of passing plain text because the action label has to travel
        // with it.
        SnackBarMessenger::Message done{QStringLiteral("Dokument wygenerowany - sprawdź konsolę")};
        done.actionLabel = QStringLiteral("Pokaż");
        // The console line is written when the button is pressed, not when the message appears.
        // The handler captures nothing, so it does not depend on the page still being there.
        snackBarMessengerProvider(m_container).show(done, [] {
            diagnostics::console(QStringLiteral("🎯 Dokument \"Zgoda na pogrzeb poza parafią\" gotowy do testów"));
        });
    });
}

void CrossPlatformTestPage::testFuneralCertificateDocument()
{
    showThen(QStringLiteral("Generowanie certyfikatu pogrzebowego..."), 2s, [this] {
        SnackBarMessenger::Message done{QStringLiteral("Certyfikat wygenerowany - sprawdź konsolę")};
        done.actionLabel = QStringLiteral("Pokaż");
        // As with the consent message, this handler captures nothing and does not need the page.
        snackBarMessengerProvider(m_container).show(
            done, [] { diagnostics::console(QStringLiteral("🎯 Certyfikat pogrzebowy gotowy do testów")); });
    });
}

void CrossPlatformTestPage::compareDocuments()
{
    showThen(QStringLiteral("Porównywanie dokumentów..."), 1s, [this] {
        // Made without a parent and passed to the dialog below, which is built once the wait is
        // over and not on the click.
        auto *content = new QWidget;
        auto *v = new QVBoxLayout(content);
        v->setContentsMargins(0, 0, 0, 0);
        const QStringList checks{QStringLiteral("✅ Logo: Poprawnie wyświetlane w lewym górnym rogu"),
                                 QStringLiteral("✅ Podpis: Poprawnie wyświetlany w prawym dolnym rogu"),
                                 QStringLiteral("✅ L.S.: Poprawnie wycentrowane"),
                                 QStringLiteral("✅ Layout: Standaryzowany")};
        for (const QString &line : checks)
            v->addWidget(label(line, content));
        v->addSpacing(16);
        QLabel *verdict = label(QStringLiteral("Wszystkie dokumenty są teraz spójne!"), content, 14, QFont::Bold);
        // Green goes through accentInk here because it colours words.
        verdict->setStyleSheet(QStringLiteral("color: %1;").arg(accentInk(green).name()));
        v->addWidget(verdict);
        // With a single button there is no choice to report, so the result of showModal is
        // dropped.
        auto *ok = new QPushButton(QStringLiteral("OK"));
        auto *dialog = new AppDialog(QStringLiteral("Porównanie dokumentów"), content, {ok});
        dialog->setObjectName(QStringLiteral("compareDocumentsDialog"));
        connect(ok, &QPushButton::clicked, dialog, &AppDialog::closeDialog);
        (void)showModal(this, dialog);
    });
}

void CrossPlatformTestPage::forceSync()
{
    showThen(QStringLiteral("Wymuszanie synchronizacji..."), 2s,
             [this] { snackBarMessengerProvider(m_container).show(QStringLiteral("Synchronizacja ukończona")); });
}

void CrossPlatformTestPage::refreshConfiguration()
{
    showThen(QStringLiteral("Odświeżanie konfiguracji..."), 1s,
             [this] { snackBarMessengerProvider(m_container).show(QStringLiteral("Konfiguracja odświeżona")); });
}

// The time is passed in instead of being read here, so the same moment gives the same report.
QString CrossPlatformTestPage::errorReport(DiagnosticsClock::TimePoint now)
{
    // The empty strings become blank lines between the sections once joined.
    const QStringList lines{QStringLiteral("RAPORT DIAGNOSTYCZNY - APLIKACJA PARAFIALNA"),
                            QString(42, QLatin1Char('=')),
                            QString(),
                            QStringLiteral("Data: ") + DiagnosticsClock::localText(now),
                            QStringLiteral("Platforma: Web"),
                            QStringLiteral("Wersja: 1.0.0"),
                            QStringLiteral("URL: ") + productWebAddress(),
                            QString(),
                            QStringLiteral("STATUS KOMPONENTÓW:"),
                            QStringLiteral("- Konfiguracja parafii: OK"),
                            QStringLiteral("- Synchronizacja realtime: AKTYWNA"),
                            QStringLiteral("- Logo: ZAŁADOWANE"),
                            QStringLiteral("- Podpis: ZAŁADOWANY"),
                            QStringLiteral("- Dokumenty: STANDARYZOWANE"),
                            QString(),
                            QStringLiteral("PODSUMOWANIE TESTÓW:"),
                            QStringLiteral("- Testy integracji: ZDANE"),
                            QStringLiteral("- Testy synchronizacji: ZDANE"),
                            QStringLiteral("- Testy dokumentów: W TRAKCIE"),
                            QString(),
                            QStringLiteral("ZALECENIA:"),
                            QStringLiteral("- Monitorować synchronizację w czasie rzeczywistym"),
                            QStringLiteral("- Regularnie testować generowanie dokumentów"),
                            QStringLiteral("- Weryfikować spójność danych między urządzeniami")};
    // join puts breaks between lines but none after the last, so one is added: lines a and b give
    // "a\nb\n".
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n');
}

void CrossPlatformTestPage::generateErrorReport()
{
    // Made once and used for both the view and the clipboard, so the copied text is the one on
    // screen, with the same time in it.
    const QString report = errorReport(m_clock.now());
    auto *text = new QPlainTextEdit(report);
    text->setObjectName(QStringLiteral("reportText"));
    // Read-only still lets the text be selected, so a part of it can be copied by hand.
    text->setReadOnly(true);
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // The system's fixed font sets the family; the pixel size replaces the point size it came
    // with.
    mono.setPixelSize(12);
    text->setFont(mono);
    text->setMinimumHeight(360);
    auto *close = new QPushButton(QStringLiteral("Zamknij"));
    auto *copy = new QPushButton(QIcon(sorviaIcon(QStringLiteral("content_copy"), Qt::white, 18)), QStringLiteral("Kopiuj"));
    copy->setObjectName(QStringLiteral("copyReport"));
    copy->setProperty("variant", QStringLiteral("primary"));
    auto *dialog = new AppDialog(QStringLiteral("Raport diagnostyczny"), text, {close, copy});
    dialog->setObjectName(QStringLiteral("errorReportDialog"));
    connect(close, &QPushButton::clicked, dialog, &AppDialog::closeDialog);
    // The report is captured by value because the button is pressed long after this method has
    // returned. With the dialog as context the connection ends when the dialog does.
    connect(copy, &QPushButton::clicked, dialog, [this, dialog, report] {
        QGuiApplication::clipboard()->setText(report);
        // Closes the dialog before the confirmation is shown, so the message is not asked for
        // while the dialog is still open.
        dialog->closeDialog();
        snackBarMessengerProvider(m_container).show(QStringLiteral("Raport skopiowany do schowka"));
    });
    (void)showModal(this, dialog);
}
