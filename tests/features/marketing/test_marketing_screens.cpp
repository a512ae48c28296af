/*
 * Drives the marketing screens as live widgets and checks what the parish office would see. Apart
 * from the goal figures table, a test builds a ScreenFixture, shows one widget in a themed window,
 * then acts either on the widget or on the hub behind it. Results are read back from the widgets,
 * the hub state, the current snack bar message and a clipboard that records what was copied. Where
 * a busy state matters, a fake mail route is registered before the request and answers late, so
 * the state in between can be checked.
 */
#include "base/platform/clipboard.h"
#include "kit/widgets/app_dialog.h"
#include "features/families/presentation/providers/family_providers.h"
#include "features/marketing/presentation/pages/marketing_hub_page.h"
#include "features/marketing/presentation/widgets/marketing_ai_chat_panel.h"
#include "features/marketing/presentation/widgets/marketing_campaigns_tab.h"
#include "features/marketing/presentation/widgets/marketing_canva_preview.h"
#include "features/marketing/presentation/widgets/marketing_subscribers_tab.h"
#include "features/marketing/presentation/widgets/marketing_template_picker.h"
#include "features/marketing/presentation/widgets/marketing_ui.h"
#include "hub_fixture.h"
#include "support/await_future.h"
#include "support/registry.h"
#include "support/shown_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>

namespace marketing {

namespace {

// Stands in for the system clipboard. Copies are kept in order, so a test can read the latest one
// with last() or show through an empty list that nothing was copied.
struct RecordingClipboard : Clipboard {
    QStringList texts;
    void setText(const QString &text) override { texts << text; }
};

// Adds a recorded clipboard and one top-level window to the hub fixture. The clipboard is shared
// with the container, so the test reads the same object the screens write to.
struct ScreenFixture : HubFixture {
    std::shared_ptr<RecordingClipboard> clipboard = std::make_shared<RecordingClipboard>();
    std::unique_ptr<QWidget> holder;

    explicit ScreenFixture(bool configured = false, std::optional<int> listId = std::nullopt)
        : HubFixture(configured, listId)
    {
        // The override is in place before show() builds a widget, so whatever the widget takes
        // from the provider is the recorder.
        c.overrideWithValue<Clipboard>(clipboardProvider, clipboard);
    }
    // The window is destroyed here, before the clipboard member and the base fixture with its
    // container, so the widgets never outlive what they were built on.
    ~ScreenFixture() { holder.reset(); }
    // Builds W from the container, puts it in a fresh themed window and waits until it has loaded
    // and settled. A second call replaces the earlier window, so pointers from the first call must
    // not be used after it.
    template <typename W>
    W *show(QSize size = QSize(1280, 800))
    {
        auto *w = new W(c);
        holder.reset(themed(w, size));
        // The window may be narrower than its content asks for: the breakpoints are under test.
        holder->layout()->setSizeConstraint(QLayout::SetNoConstraint);
        // Lifting the constraint does not undo a minimum size the layout has already set on the
        // window, so that is cleared as well. Only then can the resize below bring the window to
        // the requested size, for instance 600 wide with content that asks for more.
        holder->setMinimumSize(0, 0);
        holder->resize(size);
        loaded();
        settle();
        return w;
    }
    // Empty when no message is showing. Tests use the arrow directly only where an action has just
    // posted one; where it may still be missing they check the optional first.
    std::optional<SnackBarMessenger::Message> message() { return snackBarMessengerProvider(c).current(); }
};

// Passes a null root through as null. With a name that no button carries the result is null too.
QPushButton *buttonNamed(QWidget *root, const QString &name)
{
    return root ? root->findChild<QPushButton *>(name) : nullptr;
}

// Waits for the dialog frame of that name and gives it.
AppDialog *dialogNamed(const QString &name)
{
    AppDialog *found = nullptr;
    // The shown dialog may be null or still an earlier one, so the name is compared on each poll.
    // qFail records the failure but does not leave the calling test, which is why callers can
    // check the returned pointer for null.
    if (!QTest::qWaitFor([&] {
            found = shownDialog<AppDialog>();
            return found && found->objectName() == name;
        }, 10000)) {
        QTest::qFail(qPrintable(name + QStringLiteral(" did not open")), __FILE__, __LINE__);
        return nullptr;
    }
    return found;
}

} // namespace

// Test slots build their own fixture, so no subscribers, drafts or messages carry over from one to
// the next and they can run in any order.
class MarketingScreensTest : public QObject {
    Q_OBJECT
private slots:
    // Checks both breakpoints from either side: 959 px stacks the panels and 960 px puts them side
    // by side, while at 599 px the subtitle is gone.
    void hubLayoutFollowsTheWindowWidth()
    {
        ScreenFixture f;
        auto *page = f.show<MarketingHubPage>(QSize(959, 800));
        QVERIFY(!page->isSideBySide());
        QVERIFY(page->subtitle()->isVisible());
        f.holder->resize(960, 800);
        f.settle();
        QVERIFY(page->isSideBySide());
        // The chat and the preview share the width 44 to 56. With a chat 420 px wide the preview
        // should be about 420 * 56 / 44 = 534.5 px; the 20 px of slack leaves room for rounding
        // and spacing.
        QVERIFY(qAbs(page->chatPanel()->width() * 56.0 / 44.0 - page->preview()->width()) < 20);
        f.holder->resize(599, 800);
        f.settle();
        // Makes sure the window really shrank. If its content held it wider, the subtitle check
        // below would be testing another width.
        QCOMPARE(f.holder->width(), 599);
        QVERIFY(!page->subtitle()->isVisible());
        QCOMPARE(page->segments()[1]->property("label").toString(), QStringLiteral("Odbiorcy (0)"));
        QCOMPARE(page->segments()[2]->property("label").toString(), QStringLiteral("Historia & Zbiórki (0)"));
        // The label is compared straight after the call with no wait, so the page has to refresh
        // its counts as part of the state change.
        f.hub().addSubscriber(QStringLiteral("a@x.pl"), QString(), QString());
        QCOMPARE(page->segments()[1]->property("label").toString(), QStringLiteral("Odbiorcy (1)"));
        // Another segment keeps the chat's typed text.
        page->chatPanel()->input()->setPlainText(QStringLiteral("szkic"));
        page->segments()[1]->click();
        QCOMPARE(page->selectedSegment(), 1);
        page->segments()[0]->click();
        QCOMPARE(page->chatPanel()->input()->toPlainText(), QStringLiteral("szkic"));
    }

    // For looking, not asserting: SORVIA_SCREENSHOT_DIR=… writes the generator at 1280×800.
    void generatorScreenshot()
    {
        const QString dir = qEnvironmentVariable("SORVIA_SCREENSHOT_DIR");
        if (dir.isEmpty())
            QSKIP("no screenshot folder given");
        ScreenFixture f;
        auto *page = f.show<MarketingHubPage>(QSize(1280, 800));
        // Waits for the assistant's reply, so the picture shows the finished draft and not the
        // thinking state.
        awaitFuture(f.hub().sendUserPrompt(QStringLiteral("Zbiórka na remont dachu")));
        f.settle();
        QVERIFY(f.holder->grab().save(dir + QStringLiteral("/marketing_generator.png")));
        page->selectSegment(1);
        f.hub().addSubscriber(QStringLiteral("anna.nowak@parafia.pl"), QStringLiteral("Anna Nowak"), QStringLiteral("Rada Parafialna"));
        f.hub().importFromParishioners({family(QStringLiteral("Kowalscy"), QStringLiteral("kontakt: kowalscy@poczta.pl"))});
        f.settle();
        QVERIFY(f.holder->grab().save(dir + QStringLiteral("/marketing_recipients.png")));
    }

    // Follows a prompt from the input to the reply. The checks right after a click run before
    // events are processed again, which is how the thinking row can be seen before the answer
    // arrives.
    void chatInputAndChips()
    {
        ScreenFixture f;
        auto *chat = f.show<MarketingAiChatPanel>();
        // One message is there before the user has written anything, so the state count after a
        // refused prompt is still 1.
        QCOMPARE(chat->bubbles().size(), 1);
        QVERIFY(chat->findChild<QLabel *>(QStringLiteral("chatAvatar")));
        QCOMPARE(chat->findChild<QLabel *>(QStringLiteral("chatBadge"))->text(), QStringLiteral("Gotowy"));
        // A prompt of spaces is refused without touching the field: no message is added and the
        // three spaces stay.
        chat->input()->setPlainText(QStringLiteral("   "));
        chat->sendButton()->click();
        QCOMPARE(f.state().chatMessages.size(), 1);
        QCOMPARE(chat->input()->toPlainText(), QStringLiteral("   "));
        // The outer spaces are trimmed before sending, but the tags are ordinary text and must
        // come through unchanged.
        chat->input()->setPlainText(QStringLiteral("  <b>Festyn</b>  "));
        chat->sendButton()->click();
        QCOMPARE(chat->input()->toPlainText(), QString());
        QCOMPARE(f.state().chatMessages.last().text, QStringLiteral("<b>Festyn</b>"));
        QVERIFY(chat->thinkingRow()->isVisible());
        QCOMPARE(chat->bubbles().last()->text(), QStringLiteral("<b>Festyn</b>"));
        // With its default automatic format a QLabel would take the tags as rich text and show a
        // bold word. Plain text keeps what the user typed visible.
        QCOMPARE(chat->bubbles().last()->textFormat(), Qt::PlainText);
        QTRY_VERIFY_WITH_TIMEOUT(!f.state().isAiThinking, 10000);
        QVERIFY(!chat->thinkingRow()->isVisible());
        QVERIFY(chat->bubbles().last()->text().contains(QStringLiteral("**Odpust Parafialny i Festyn**")));
        // A chip sends its own prompt and leaves the typed text alone.
        chat->input()->setPlainText(QStringLiteral("moje"));
        QPushButton *points = nullptr;
        // The chip is matched by the end of its label, so anything in front of the words does not
        // matter.
        for (QPushButton *b : chat->chipButtons())
            if (b->text().endsWith(QStringLiteral("Skróć do punktów")))
                points = b;
        QVERIFY(points);
        points->click();
        // Read before the reply comes in, while the chip's prompt is still the last message.
        QCOMPARE(f.state().chatMessages.last().text,
                 QStringLiteral("Skróć treść do 3-4 zwięzłych, przejrzystych punktów z najważniejszymi informacjami."));
        QCOMPARE(chat->input()->toPlainText(), QStringLiteral("moje"));
    }

    void previewSendFlow()
    {
        ScreenFixture f(true);
        // The answer is held back for 300 ms. Without the delay the send could be over before the
        // test sees isSending() and the disabled button.
        f.fakes.mail->route("POST", "/api/tx", [](const FakeHttpRequest &) {
            FakeHttpResponse r{200, "{\"data\":true}"};
            r.delayMs = 300;
            return r;
        });
        auto *preview = f.show<MarketingCanvaPreview>();
        QCOMPARE(preview->sendButton()->text(), QStringLiteral("➤ Wyślij (0)"));
        // With nobody on the list the click ends in a message, and the confirmation dialog must
        // not open.
        preview->sendButton()->click();
        QCOMPARE(f.message()->text, QStringLiteral("Brak odbiorców na liście wysyłkowej. Dodaj odbiorców lub zaimportuj ich z kartoteki parafialnej."));
        QVERIFY(!shownDialog<AppDialog>());

        f.hub().addSubscriber(QStringLiteral("a@x.pl"), QString(), QString());
        // The same address in capitals is a duplicate, so the list and the button's count stay at
        // 1.
        f.hub().addSubscriber(QStringLiteral("A@X.pl"), QString(), QString());
        QCOMPARE(preview->sendButton()->text(), QStringLiteral("➤ Wyślij (1)"));
        preview->sendButton()->click();
        AppDialog *confirm = dialogNamed(QStringLiteral("sendConfirmation"));
        QVERIFY(confirm);
        QStringList texts;
        for (QLabel *l : confirm->findChildren<QLabel *>())
            texts << l->text();
        QVERIFY(texts.contains(QStringLiteral("Czy na pewno chcesz wysłać tę wiadomość do 1 aktywnych odbiorców parafii?")));
        QVERIFY(texts.contains(QStringLiteral("• Szata graficzna: Klasyczny Sorvia")));
        // Confirming starts the send in the background. The button has to be disabled while it
        // runs, so a second click cannot send the bulletin twice, and enabled again when it ends.
        buttonNamed(confirm, QStringLiteral("confirmSend"))->click();
        QTRY_VERIFY(f.hub().isSending());
        QVERIFY(!preview->sendButton()->isEnabled());
        QTRY_VERIFY_WITH_TIMEOUT(!f.hub().isSending(), 10000);
        QVERIFY(preview->sendButton()->isEnabled());
        QCOMPARE(f.message()->text, QStringLiteral("Biuletyn został pomyślnie wysłany do 1 parafian!"));
        QCOMPARE(f.message()->background, ui::green());
        QCOMPARE(f.state().sentCampaigns.size(), 1);
    }

    // Without a configured mail service the flow still reaches the confirmation. The failure shows
    // only afterwards, and a send that did not happen must leave no campaign in the history.
    void previewShowsANotSentSendInErrorColours()
    {
        ScreenFixture f(false);
        auto *preview = f.show<MarketingCanvaPreview>();
        f.hub().addSubscriber(QStringLiteral("a@x.pl"), QString(), QString());
        preview->handleSend();
        buttonNamed(dialogNamed(QStringLiteral("sendConfirmation")), QStringLiteral("confirmSend"))->click();
        // The optional is tested before its text because the first polls may find no message at
        // all.
        QTRY_VERIFY_WITH_TIMEOUT(f.message() && f.message()->text == notSentMessage(), 10000);
        QCOMPARE(f.message()->kind, SnackBarMessenger::Kind::Failure);
        QVERIFY(f.state().sentCampaigns.isEmpty());
    }

    // Covers the gap between the draft in the hub and the text being edited: a template may change
    // the draft during editing, but the field keeps the user's words until editing ends.
    void previewEditingAndCopies()
    {
        ScreenFixture f;
        auto *preview = f.show<MarketingCanvaPreview>();
        QVERIFY(preview->goalBox()->isVisible());
        QCOMPARE(preview->findChild<QLabel *>(QStringLiteral("previewAccount"))->text(), QStringLiteral("Konto parafii: PL 12 3456"));
        preview->toggleEditing();
        preview->subjectField()->setText(QStringLiteral("Mój temat"));
        // Applied in the middle of an edit. The draft now has the template's subject while the
        // field still says "Mój temat", and the goal box disappears because this template has no
        // collection goal.
        f.hub().applyTemplate(curatedTemplate(QStringLiteral("sunday_bulletin")));
        QCOMPARE(preview->subjectField()->text(), QStringLiteral("Mój temat")); // the edit is not overwritten
        QVERIFY(!preview->goalBox()->isVisible());
        // The copy is taken from the draft and not from the open field, so it begins with the
        // template's subject, followed by a blank line.
        preview->copyPulpitText();
        QVERIFY(f.clipboard->texts.last().startsWith(curatedTemplate(QStringLiteral("sunday_bulletin")).subject + QStringLiteral("\n\n")));
        // Leaving edit mode writes the field back, so the user's subject replaces the one from the
        // template.
        preview->toggleEditing();
        QCOMPARE(f.state().activeDraft.subject, QStringLiteral("Mój temat"));
        preview->showEmbedCodeModal();
        buttonNamed(dialogNamed(QStringLiteral("embedCodeDialog")), QStringLiteral("copyEmbedCode"))->click();
        // Three line breaks: the embed code is copied as several lines and has to keep them.
        QCOMPARE(f.clipboard->texts.last().count(QLatin1Char('\n')), 3);
        QVERIFY(f.clipboard->texts.last().contains(QStringLiteral("/embed/widget.js\" async></script>")));
        QCOMPARE(f.message()->text, QStringLiteral("Skopiowano kod widgetu do schowka!"));
    }

    void templateFilterChips()
    {
        ScreenFixture f;
        auto *picker = f.show<MarketingTemplatePicker>(QSize(1000, 400));
        QCOMPARE(picker->cards().size(), 14);
        // The hub's initial draft belongs to the first template, so that card starts out marked as
        // in use.
        QVERIFY(picker->cards().first()->property("highlighted").toBool());
        QCOMPARE(picker->countPill()->text(), QStringLiteral("14 gotowych wzorów"));
        picker->selectCategory(QStringLiteral("Inwestycje"));
        QStringList ids;
        for (QWidget *card : picker->cards())
            ids << card->property("templateId").toString();
        // Compares order as well as membership: filtering keeps the cards in their catalogue
        // order.
        QCOMPARE(ids, (QStringList{"roof_renovation", "photovoltaics", "interior_painting", "organ_renovation"}));
        QVERIFY(picker->countPill()->isVisible());
        picker->selectCategory(QStringLiteral("Duszpasterstwo"));
        QVERIFY(picker->cards()[1]->findChild<QWidget *>(QStringLiteral("templateIhsIcon")));
        // At 600 px the count pill gives way to the chips; at the 1000 px used above it was still
        // shown.
        f.holder->resize(600, 400);
        f.settle();
        QVERIFY(!picker->countPill()->isVisible());
        picker->selectCategory(QStringLiteral("Wszystkie"));
        // After the assistant's own title no card is in use.
        awaitFuture(f.hub().sendUserPrompt(QStringLiteral("remont")));
        for (QWidget *card : picker->cards())
            QVERIFY(!card->property("highlighted").toBool());
    }

    // Walks the subscriber list from empty through filtering and export to adding and removing.
    // Later steps rely on the two people added early on, so their order matters.
    void subscribersSearchGroupsAndCsv()
    {
        ScreenFixture f;
        auto *tab = f.show<MarketingSubscribersTab>();
        QCOMPARE(tab->emptyView()->objectName(), QStringLiteral("subscribersEmpty"));
        // An export of nothing must not overwrite the clipboard, so only a message appears.
        tab->exportCsv();
        QCOMPARE(f.message()->text, QStringLiteral("Brak odbiorców do wyeksportowania."));
        QVERIFY(f.clipboard->texts.isEmpty());
        tab->importFromParishioners();
        QCOMPARE(f.message()->text, QStringLiteral("Brak rodzin w kartotece parafialnej do zaimportowania."));

        f.hub().addSubscriber(QStringLiteral("anna@x.pl"), QStringLiteral("Łucja"), QStringLiteral("Rada Parafialna"));
        f.hub().addSubscriber(QStringLiteral("jan@x.pl"), QString(), QString());
        QCOMPARE(tab->model()->rowCount(), 2);
        QCOMPARE(tab->model()->index(0).data().toString(), QStringLiteral("jan"));
        QCOMPARE(tab->model()->index(0).data(SubscriberListModel::AvatarRole).toString(), QStringLiteral("J"));
        // The search ignores case for Polish letters too: "ŁUC" finds "Łucja".
        tab->searchField()->setText(QStringLiteral("ŁUC"));
        QCOMPARE(tab->model()->rowCount(), 1);
        // Group and search apply together. Łucja matches the text but is in another group, so the
        // view shown is the one for no match, not the one for an empty list.
        tab->selectGroup(QStringLiteral("Darczyńcy"));
        QCOMPARE(tab->emptyView()->objectName(), QStringLiteral("subscribersNoMatch"));
        tab->searchField()->clear();
        tab->selectGroup(QStringLiteral("Rada Parafialna"));
        QCOMPARE(tab->model()->rowCount(), 1);
        // The figure counts the whole list: 2, although the chosen group shows a single row.
        QCOMPARE(tab->figures()[0]->text(), QStringLiteral("2"));
        tab->exportCsv();
        // Three line breaks stand for the heading line and both subscribers, the last line ending
        // in one too. The chosen group would leave only one person, so the export does not follow
        // the filter; Łucja, the older entry, comes last.
        QCOMPARE(f.clipboard->texts.last().count(QLatin1Char('\n')), 3);
        QVERIFY(f.clipboard->texts.last().endsWith(QStringLiteral("\"Rada Parafialna\",\"Dodano w kancelarii\",\"") + plainDate(QDate::currentDate()) + QStringLiteral("\",\"OK\"\n")));
        QCOMPARE(f.message()->background, ui::green());

        // Adding: a blank address keeps the dialog open.
        tab->showAddSubscriberDialog();
        AppDialog *add = dialogNamed(QStringLiteral("addSubscriberDialog"));
        QVERIFY(add);
        add->findChild<QLineEdit *>(QStringLiteral("subscriberEmail"))->setText(QStringLiteral("   "));
        buttonNamed(add, QStringLiteral("confirmAddSubscriber"))->click();
        QCOMPARE(f.state().subscribers.size(), 2);
        // A part of an address is refused with a word, the dialog stays.
        add->findChild<QLineEdit *>(QStringLiteral("subscriberEmail"))->setText(QStringLiteral("a@b"));
        buttonNamed(add, QStringLiteral("confirmAddSubscriber"))->click();
        QCOMPARE(f.state().subscribers.size(), 2);
        // isVisibleTo asks whether the label would show inside the dialog, whatever the state of
        // the dialog's own window.
        QVERIFY(add->findChild<QLabel *>(QStringLiteral("subscriberEmailError"))->isVisibleTo(add));
        QVERIFY(dialogNamed(QStringLiteral("addSubscriberDialog")));
        // The spaces around the address are trimmed before it is checked and stored. The new entry
        // then stands first in the state, which the removal below relies on as row 0.
        add->findChild<QLineEdit *>(QStringLiteral("subscriberEmail"))->setText(QStringLiteral(" nowy@x.pl "));
        buttonNamed(add, QStringLiteral("confirmAddSubscriber"))->click();
        QCOMPARE(f.state().subscribers.first().value("email").toString(), QStringLiteral("nowy@x.pl"));
        QCOMPARE(f.message()->text, QStringLiteral("Dodano odbiorcę do bazy biuletynu!"));
        settleEvents(20);

        // Removing asks first and names the stored name.
        tab->selectGroup(QStringLiteral("Wszystkie"));
        tab->runRowAction(0, SubscriberRowDelegate::Action::remove);
        QVERIFY(answerShownQuestion(true).contains(QStringLiteral("Czy na pewno chcesz usunąć nowy (nowy@x.pl) z bazy newslettera?")));
        // The removal follows the answer to the question and may need another turn of the event
        // loop, so the count is polled.
        QTRY_COMPARE(f.state().subscribers.size(), 2);
        QCOMPARE(f.message()->text, QStringLiteral("Usunięto nowy@x.pl z listy odbiorców."));
    }

    void subscribersImportFromTheFamilies()
    {
        ScreenFixture f;
        auto *tab = f.show<MarketingSubscribersTab>();
        auto &families = families::familyNotifierProvider(f.c);
        QVERIFY(families.state().families.isEmpty());
        // The families are handed to the hub directly, as the parish register in this fixture is
        // empty. The imported person is counted in the second figure and marked as pending in the
        // list.
        f.hub().importFromParishioners({family(QStringLiteral("Nowak"), QStringLiteral("nowak@x.pl"))});
        QCOMPARE(tab->figures()[1]->text(), QStringLiteral("1"));
        QCOMPARE(tab->model()->index(0).data(SubscriberListModel::PendingRole).toBool(), true);
    }

    // The gateway badge says what is so: active only where the parish's payment gateway is set.
    void campaignsTabGatewayAsItIs()
    {
        ScreenFixture f;
        auto *tab = f.show<MarketingCampaignsTab>();
        QCOMPARE(tab->gatewayBadge()->text(), QStringLiteral("Bramka BLIK nieskonfigurowana"));
        QCOMPARE(tab->goalsEmptyTitle()->text(), QStringLiteral("Brak aktywnych zbiórek celowych."));
        // Works on a copy of the current parish, which the fixture must have selected. Changing
        // the copy does nothing until selectParish publishes it, and the badge may follow a moment
        // later.
        ParishConfiguration p = *currentParishProvider(f.c).state();
        p.stripePublishableKey = QStringLiteral("pk_test_123");
        currentParishProvider(f.c).selectParish(p);
        QVERIFY(QTest::qWaitFor([&] { return tab->gatewayBadge()->text() == QStringLiteral("⚡ Bramka BLIK Aktywna"); }, 5000));
    }

    void campaignsTabGoalCardsShortcodeAndSyncMessage()
    {
        ScreenFixture f(true);
        // The delay keeps the sync running long enough to see the hidden refresh button and the
        // missing message.
        f.fakes.mail->route("GET", "/api/campaigns", [](const FakeHttpRequest &) {
            FakeHttpResponse r{200, R"({"data":{"results":[{"name":"Zbiórka na dach","sent":10,"views":5,"clicks":1}]}})"};
            r.delayMs = 300;
            return r;
        });
        auto *tab = f.show<MarketingCampaignsTab>();
        QVERIFY(tab->goalsEmpty()->isVisible());
        QVERIFY(tab->historyEmpty()->isVisible());
        MarketingCampaign a = fundraisingDraft();
        a.id = QStringLiteral("abc");
        a.status = MarketingCampaignStatus::completed;
        // With goal, collected sum and goal name all removed, the card has to fall back: to a goal
        // of 10000 zł, 0 zł collected, and the campaign's own title.
        a.goalAmount.reset();
        a.currentAmount.reset();
        a.targetGoalName.reset();
        MarketingCampaign news = fundraisingDraft();
        news.id = QStringLiteral("n1");
        news.type = MarketingCampaignType::newsletter;
        // The campaigns are placed in the stored cache, and rebuild() makes the hub read it again.
        // Writing the preference alone would not change the state.
        f.prefs->setString(QStringLiteral("sorvia_marketing_campaigns_cache_v1_u1_p1"),
                           QString::fromUtf8(QJsonDocument(QJsonArray{a.toJson(), news.toJson()}).toJson()));
        f.hub().rebuild();
        f.loaded();
        // A newsletter has no collection goal, so it gets no card, but both completed campaigns
        // are listed in the history.
        QCOMPARE(tab->goalCards().size(), 1);
        QCOMPARE(tab->historyRows().size(), 2);
        QWidget *card = tab->goalCards().first();
        QCOMPARE(card->findChild<QLabel *>(QStringLiteral("goalTitle"))->text(), a.title);
        QCOMPARE(card->findChild<QLabel *>(QStringLiteral("goalCollected"))->text(), QStringLiteral("0 zł"));
        QCOMPARE(card->findChild<QLabel *>(QStringLiteral("goalOf"))->text(), QStringLiteral("z 10000 zł (0%)"));
        QCOMPARE(card->findChild<QLabel *>(QStringLiteral("goalDonors"))->text(), QStringLiteral("0 ofiarodawców"));
        buttonNamed(card, QStringLiteral("copyShortcode"))->click();
        QCOMPARE(f.clipboard->texts.last(), QStringLiteral("[sorvia_fundraising id=\"abc\"]"));

        // The copy above left its own message showing. It has to go first, or the check that no
        // message is up during the sync would fail.
        snackBarMessengerProvider(f.c).hideCurrent();
        tab->refreshStatistics();
        QVERIFY(f.state().isSyncing);
        QVERIFY(!tab->refreshButton()->isVisible());
        QVERIFY(!f.message()); // the message waits for the refreshed figures
        QTRY_VERIFY_WITH_TIMEOUT(!f.state().isSyncing, 10000);
        QCOMPARE(f.message()->text, QStringLiteral("Zsynchronizowano statystyki z systemu mailingowego Sorvia."));
        // 5 views out of 10 sent give an open rate of 50 percent.
        QCOMPARE(f.state().sentCampaigns.first().openRatePercent, 50);
        QVERIFY(tab->refreshButton()->isVisible());
    }

    void goalFiguresTable_data()
    {
        QTest::addColumn<std::optional<double>>("collected");
        QTest::addColumn<std::optional<double>>("goal");
        QTest::addColumn<QString>("percent");
        QTest::addColumn<double>("fraction");
        // 1500 of 1000 would be 150 percent; both the text and the bar stop at full.
        QTest::newRow("past the goal") << std::optional(1500.0) << std::optional(1000.0) << "100" << 1.0;
        // A goal of zero counts as reached. Dividing zero by zero would give no usable number.
        QTest::newRow("goal of zero") << std::optional(0.0) << std::optional(0.0) << "100" << 1.0;
        QTest::newRow("a third") << std::optional(1.0) << std::optional(3.0) << "33" << 1.0 / 3;
        // 1 of 200 is 0.5 percent. The text rounds it up to 1, while the bar keeps the exact
        // 0.005.
        QTest::newRow("half a percent up") << std::optional(1.0) << std::optional(200.0) << "1" << 0.005;
    }
    void goalFiguresTable()
    {
        QFETCH(std::optional<double>, collected);
        QFETCH(std::optional<double>, goal);
        QFETCH(QString, percent);
        QFETCH(double, fraction);
        MarketingCampaign c;
        c.currentAmount = collected;
        c.goalAmount = goal;
        const GoalFigures g = goalFigures(c);
        QCOMPARE(g.percent, percent);
        // qFuzzyCompare works relative to the size of the values and is no use against zero. The
        // fractions in the table are above zero, and a new row should keep to that.
        QVERIFY(qFuzzyCompare(g.fraction, fraction));
    }
};

// The moc output is included at the end because the Q_OBJECT class is declared in this source and
// not in a header.
SORVIA_TEST(MarketingScreensTest)
} // namespace marketing

#include "test_marketing_screens.moc"
