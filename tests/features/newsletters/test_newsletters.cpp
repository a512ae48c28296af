/*
 * Tests the newsletter editor from its block list up to the whole page. The lower tests call the
 * notifier and the announcements service directly with fixed notes and dates, so their results do
 * not depend on the day. The page tests open the editor through EditorFixture, whose container
 * holds the blocks and outlives the window; closing and opening the page again therefore shows the
 * same blocks. Dialogs are found by name, and a test waits for one to close before it opens the
 * next.
 */
#include "kit/theme/app_theme.h"
#include "kit/ui/snack_bar.h"
#include "kit/widgets/app_dialog.h"
#include "features/newsletters/domain/services/announcements_ai_service.h"
#include "features/newsletters/presentation/pages/newsletter_editor_page.h"
#include "features/newsletters/presentation/providers/newsletter_editor_provider.h"
#include "support/registry.h"
#include "support/settle_events.h"
#include "support/shown_dialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>

using namespace newsletters;

namespace {

// For text blocks only: std::get throws std::bad_variant_access when the block holds an image or a
// campaign.
QString contentOf(const NewsletterBlock &b) { return std::get<TextBlock>(b).content; }

// Reduces the blocks to their ids in list order, so an order can be compared without looking at
// the kinds of block.
QStringList ids(const QList<NewsletterBlock> &blocks)
{
    QStringList out;
    for (const NewsletterBlock &b : blocks)
        out << blockId(b);
    return out;
}

// Polls for up to ten seconds. On a timeout the test is marked as failed but goes on running, so
// the caller has to check for null before using the dialog.
AppDialog *dialogNamed(const QString &name)
{
    AppDialog *found = nullptr;
    if (!QTest::qWaitFor([&] {
            found = shownDialog<AppDialog>();
            return found && found->objectName() == name;
        }, 10000)) {
        QTest::qFail(qPrintable(name + QStringLiteral(" did not open")), __FILE__, __LINE__);
        return nullptr;
    }
    return found;
}

// Six notes, one to a line, chosen to fill all four sections: two on the liturgy, one on groups,
// two on office and money matters, and one of thanks.
const QString sampleNotes = QStringLiteral(
    "W środę Popielec - msze święte o 8:00, 10:00 i 18:00 z posypaniem głów popiołem\n"
    "W piątek zapraszamy na Drogę Krzyżową o 17:15\n"
    "W sobotę zbiórka ministrantów i lektorów w salce parafialnej o 10:00\n"
    "W przyszłą niedzielę taca inwestycyjna na spłatę prac dekarskich na dachu kościoła\n"
    "Kancelaria parafialna w tym tygodniu czynna tylko w czwartek i sobotę\n"
    "Dziękujemy rodzinom z ul. Lipowej za sprzątanie kościoła i ofiarowane kwiaty");

// The container is declared before the window, so it is destroyed after it and the page can use
// its providers to the end.
struct EditorFixture {
    ProviderContainer c;
    std::unique_ptr<QWidget> holder;
    NewsletterEditorPage *page = nullptr;

    // Adding the page to the holder's layout makes the holder its parent, so the page is deleted
    // with the window. Opening again replaces both, while the blocks stay in the container.
    NewsletterEditorPage *open(int width = 1280)
    {
        page = new NewsletterEditorPage(c);
        holder = std::make_unique<QWidget>();
        installTheme(holder.get(), lightTheme());
        (new QVBoxLayout(holder.get()))->addWidget(page);
        holder->resize(width, 800);
        holder->show();
        settleEvents(5);
        return page;
    }
    // Deletes the page along with its window and clears the pointer, which would otherwise point
    // to a destroyed widget.
    void close()
    {
        holder.reset();
        page = nullptr;
    }
    NewsletterEditorNotifier &editor() { return newsletterEditorProvider(c); }
    // Gives an empty string when no message is showing, so it can be compared without a check.
    QString snack() { return snackBarMessengerProvider(c).current() ? snackBarMessengerProvider(c).current()->text : QString(); }
};

} // namespace

// The rule tests take their rows from the matching _data slots. The page tests create a new
// fixture each, so they start without blocks, recipients or history.
class NewslettersTest : public QObject {
    Q_OBJECT
private slots:
    void blocksAndTheirJson()
    {
        NewsletterEditorNotifier n;
        QVERIFY(n.state().isEmpty());
        n.addTextBlock();
        n.addTextBlock();
        n.addImageBlock();
        n.addCampaignBlock();
        QCOMPARE(n.state().size(), 4);
        QVERIFY(blockId(n.state()[0]) != blockId(n.state()[1]));
        // 36 characters is a UUID written without braces: 32 hexadecimal digits and 4 hyphens.
        QCOMPARE(blockId(n.state()[0]).size(), 36);
        const QJsonObject text = blockToJson(n.state()[0]);
        // The style is written even when it is not set. isNull() is false for a key that is
        // absent, so the null check below also proves that the key is there.
        QCOMPARE(text.keys().size(), 4);
        QCOMPARE(text.value("type").toString(), QStringLiteral("text"));
        QCOMPARE(text.value("content").toString(), QStringLiteral("Twój nowy tekst przewodni..."));
        QVERIFY(text.value("style").isNull());
        const QJsonObject image = blockToJson(n.state()[2]);
        // A new image block has an empty address but null for the optional texts, and readers of
        // the JSON must tell the two apart.
        QCOMPARE(image.value("imageUrl").toString(), QString());
        QVERIFY(image.value("altText").isNull() && image.value("linkUrl").isNull());
        const QJsonObject campaign = blockToJson(n.state()[3]);
        QCOMPARE(campaign.value("campaignId").toString(), QString());
        QCOMPARE(campaign.value("showProgressBar").toBool(), true);

        QSignalSpy published(&n, &NewsletterEditorNotifier::stateChanged);
        const QList<NewsletterBlock> before = n.state();
        // The id belongs to the image block. A text update must leave it as it is, yet the state
        // is still published once, so listeners cannot take a signal as proof of a change.
        n.updateTextBlock(blockId(n.state()[2]), QStringLiteral("nie tekst"));
        QCOMPARE(n.state(), before);
        QCOMPARE(published.size(), 1);
        n.setBlocks({TextBlock{"g", "x", QStringLiteral("paragraph")}});
        // Only the content is replaced; the style set before has to survive the update.
        n.updateTextBlock("g", "y");
        QCOMPARE(std::get<TextBlock>(n.state()[0]).style, std::optional<QString>("paragraph"));
        // An id that is not in the list removes nothing and raises no error.
        n.removeBlock("brak");
        QCOMPARE(n.state().size(), 1);
    }

    // The target is a gap in the list as it was before the move. Moving A from 0 to 2 in A, B, C
    // first takes A out, which shifts the gap down to 1, and gives B, A, C.
    void reorderRule_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("first to the end") << 0 << 3 << QStringList{"B", "C", "A"};
        QTest::newRow("first past the second") << 0 << 2 << QStringList{"B", "A", "C"};
        // Moving towards the top needs no correction, because taking the block out does not shift
        // the places before it.
        QTest::newRow("last to the top") << 2 << 0 << QStringList{"C", "A", "B"};
        // Gap 1 lies directly behind the first block, so with the shift it lands at 0 again and
        // the order stays.
        QTest::newRow("first to its own gap") << 0 << 1 << QStringList{"A", "B", "C"};
    }
    void reorderRule()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(QStringList, order);
        NewsletterEditorNotifier n;
        // One block of each kind, so moving must work on the variant whatever it holds.
        n.setBlocks({TextBlock{"A", {}, {}}, ImageBlock{"B", {}, {}, {}}, CampaignBlock{"C", {}, true}});
        n.reorderBlocks(from, to);
        QCOMPARE(ids(n.state()), order);
    }

    void polishingRule_data()
    {
        QTest::addColumn<QString>("note");
        QTest::addColumn<QString>("sentence");
        // Shows the three steps on one note: the list mark goes, the first letter becomes a
        // capital, and a full stop is added because the sentence has no closing mark.
        QTest::newRow("hyphen mark") << "- msza o 7:00" << "Msza o 7:00.";
        QTest::newRow("keeps ! and ?") << "Zapraszamy!" << "Zapraszamy!";
        QTest::newRow("question") << "kto pomoże?" << "Kto pomoże?";
        QTest::newRow("leading hour") << "18:00 nieszpory" << ":00 nieszpory.";
        QTest::newRow("only marks") << "3." << ".";
        // Marks are stripped repeatedly: the bullet, then the number, then the star, until the
        // text itself begins.
        QTest::newRow("bullet and number") << "• 2. * różaniec" << "Różaniec.";
        // A blank note stays empty and gets no full stop, so it cannot turn into an item of its
        // own.
        QTest::newRow("blank") << "   " << "";
    }
    void polishingRule()
    {
        QFETCH(QString, note);
        QFETCH(QString, sentence);
        QCOMPARE(AnnouncementsAiService::polishPastoralSentence(note), sentence);
    }

    // A note goes into the first section whose keywords match, and the sections are not tried in
    // the order they are printed. The mixed notes below contain words for more than one section to
    // pin this down.
    void sectionsByKeywordOrder()
    {
        const GeneratedAnnouncements g = AnnouncementsAiService().generateFromNotes(sampleNotes, QDate(2026, 3, 8));
        // In the title the day has no leading zero but the month has two digits: 8 March 2026
        // becomes 8.03.2026.
        QCOMPARE(g.title, QStringLiteral("Ogłoszenia Duszpasterskie – 8.03.2026 r."));
        QCOMPARE(g.sections.size(), 4);
        QCOMPARE(g.sections[0].items.size(), 2);
        QCOMPARE(g.sections[1].items, QStringList{"W sobotę zbiórka ministrantów i lektorów w salce parafialnej o 10:00."});
        QCOMPARE(g.sections[2].items.size(), 2);
        QCOMPARE(g.sections[3].items.size(), 1);

        // Semicolons separate notes as well as line breaks, and capitals do not matter, as TACA
        // shows. The rosary "rodziców" goes to the groups because that word is tried before the
        // rosary; the plain rosary stays with the liturgy.
        const GeneratedAnnouncements mixed = AnnouncementsAiService().generateFromNotes(
            QStringLiteral("Dziękujemy za ofiary; TACA na cmentarz; spotkanie oazy; śp Jan; Różaniec rodziców; różaniec"), QDate(2026, 3, 8));
        QCOMPARE(mixed.sections[3].items, QStringList{"Dziękujemy za ofiary."});
        QCOMPARE(mixed.sections[2].items, QStringList{"TACA na cmentarz."});
        QCOMPARE(mixed.sections[1].items, (QStringList{"Spotkanie oazy.", "Różaniec rodziców."}));
        QCOMPARE(mixed.sections[0].items, (QStringList{"Śp Jan.", "Różaniec."}));

        // Separators and spaces alone leave no notes. Each section then gets one ready sentence,
        // so the printed announcements have no empty headings.
        const GeneratedAnnouncements empty = AnnouncementsAiService().generateFromNotes(QStringLiteral(" ;\n ; "), QDate(2026, 3, 8));
        for (const AnnouncementSection &s : empty.sections)
            QCOMPARE(s.items.size(), 1);
        QCOMPARE(empty.sections[0].items.first(),
                 QStringLiteral("W tym tygodniu w liturgii Kościoła przeżywamy dni powszednie według stałego porządku Mszy Świętych."));

        const QList<NewsletterBlock> blocks = g.toNewsletterBlocks();
        // Six blocks: the title first, the four sections at 1 to 4, and the closing words at 5.
        // The third section is therefore block 3, and its items are numbered from 1.
        QCOMPARE(blocks.size(), 6);
        QCOMPARE(std::get<TextBlock>(blocks[0]).style, std::optional<QString>("heading1"));
        QCOMPARE(contentOf(blocks[3]),
                 QStringLiteral("### 3. Sprawy kancelaryjne i materialne\n\n"
                                "1. W przyszłą niedzielę taca inwestycyjna na spłatę prac dekarskich na dachu kościoła.\n"
                                "2. Kancelaria parafialna w tym tygodniu czynna tylko w czwartek i sobotę."));
        QVERIFY(contentOf(blocks[5]).endsWith(QStringLiteral("Szczęść Boże!")));
    }

    void comingSundayDates()
    {
        // A Sunday counts as its own coming Sunday. The next day, Monday 9 March, already leads
        // six days ahead to the 15th.
        QCOMPARE(comingSunday(QDate(2026, 3, 8)), QDate(2026, 3, 8));
        QCOMPARE(comingSunday(QDate(2026, 3, 9)), QDate(2026, 3, 15));
    }

    void editorPageWithoutBlocksAndItsToolbox()
    {
        EditorFixture f;
        // One pixel below the breakpoint: the toolbox is hidden at 959 px and appears at 960 px.
        NewsletterEditorPage *page = f.open(959);
        QCOMPARE(page->tabs()->currentIndex(), 0);
        QCOMPARE(page->workingName()->text(), QStringLiteral("Biuletyn Niedzielny"));
        QCOMPARE(page->subject()->text(), QStringLiteral("Słowo Proboszcza i Ogłoszenia Duszpasterskie"));
        QVERIFY(page->emptyBlocks()->isVisible());
        QVERIFY(!page->toolbox()->isVisible());
        f.holder->resize(960, 800);
        settleEvents(5);
        QVERIFY(page->toolbox()->isVisible());
        // With no blocks the send stops at a message, before the confirmation dialog is opened.
        page->sendNewsletter();
        QCOMPARE(f.snack(), QStringLiteral("Dodaj przynajmniej jeden blok treści przed wysyłką."));
        QVERIFY(!shownDialog<AppDialog>());
        // The entries come as a more general type, so the cast relies on the first two being push
        // buttons. Both of them add a block with a text field.
        static_cast<QPushButton *>(page->toolboxEntries()[0])->click();
        static_cast<QPushButton *>(page->toolboxEntries()[1])->click();
        QCOMPARE(f.editor().state().size(), 2);
        QCOMPARE(page->blockList()->count(), 2);
        // Typing lands in the block and survives leaving the page; the recipients do not.
        auto *field = page->blockList()->findChildren<QPlainTextEdit *>(QStringLiteral("textBlockField")).first();
        field->setPlainText(QStringLiteral("Ogłoszenie"));
        // The state is read directly after the edit, so typing must reach the notifier without a
        // save or a wait.
        QCOMPARE(contentOf(f.editor().state()[0]), QStringLiteral("Ogłoszenie"));
        // The field grows with its text and shows all of it, borderless.
        for (const QString &text : {QStringLiteral("Ogłoszenie"), QStringLiteral("Pierwsza linia\nDruga linia\nTrzecia linia")}) {
            page->blockList()->findChildren<QPlainTextEdit *>(QStringLiteral("textBlockField")).first()->setPlainText(text);
            settleEvents(2);
            // Looked up anew once events have settled, so the measurement is made on the field
            // that is in the list now.
            field = page->blockList()->findChildren<QPlainTextEdit *>(QStringLiteral("textBlockField")).first();
            // For a QPlainTextEdit the document height is a number of lines, not pixels, so it has
            // to be multiplied by the line spacing. Three lines at 16 px with a margin of 4 px
            // need 3 * 16 + 2 * 4 = 56 px.
            const int lines = int(field->document()->size().height());
            const int needed = lines * field->fontMetrics().lineSpacing() + 2 * int(field->document()->documentMargin());
            QVERIFY2(field->viewport()->height() >= needed,
                     qPrintable(QStringLiteral("%1 lines need %2 px, the field shows %3").arg(lines).arg(needed).arg(field->viewport()->height())));
        }
        QCOMPARE(field->frameWidth(), 0);
        // The page and its fields are destroyed here. The two fields found after opening again can
        // only come from the blocks kept in the container.
        f.close();
        page = f.open();
        QCOMPARE(page->blockList()->findChildren<QPlainTextEdit *>(QStringLiteral("textBlockField")).size(), 2);
        QVERIFY(page->recipients().isEmpty());
    }

    void announcementsReplaceTheBlocks()
    {
        EditorFixture f;
        NewsletterEditorPage *page = f.open();
        // This image block is there to be replaced: it must survive a refused attempt and be gone
        // after a successful one.
        f.editor().addImageBlock();
        page->showAiAnnouncementsDialog();
        AppDialog *dialog = dialogNamed(QStringLiteral("announcementsDialog"));
        QVERIFY(dialog);
        // Notes made only of spaces and line breaks generate nothing; the dialog stays open and
        // the one block is kept.
        dialog->findChild<QPlainTextEdit *>(QStringLiteral("announcementNotes"))->setPlainText(QStringLiteral("  \n "));
        dialog->findChild<QPushButton *>(QStringLiteral("generateAnnouncements"))->click();
        QCOMPARE(f.editor().state().size(), 1);
        dialog->findChild<QPushButton *>(QStringLiteral("pasteSampleNotes"))->click();
        dialog->findChild<QPushButton *>(QStringLiteral("generateAnnouncements"))->click();
        // Six and not seven, so the announcements take the place of the image block instead of
        // being added after it.
        QCOMPARE(f.editor().state().size(), 6);
        // Only the beginning is compared, because the date that follows depends on the day the
        // test runs.
        QVERIFY(page->workingName()->text().startsWith(QStringLiteral("Ogłoszenia Duszpasterskie – ")));
        QCOMPARE(page->subject()->text(), QStringLiteral("Ogłoszenia Duszpasterskie i Kalendarz Tygodnia"));
        QCOMPARE(f.snack(), QStringLiteral("Wygenerowano ogłoszenia w 4 kanonicznych sekcjach KEP!"));
    }

    void recipientsAndASendRecordedInTheHistory()
    {
        EditorFixture f;
        NewsletterEditorPage *page = f.open();
        // A block is needed before anything can be sent, since an editor without blocks refuses.
        f.editor().setBlocks({TextBlock{"t", "x", std::nullopt}});
        settleEvents(5);
        // Three entries: a name with spaces around it, an address in capitals, and a blank name
        // that must be refused.
        for (const auto &[name, email] : {std::pair{"  Anna Nowak ", "anna@x.pl"}, std::pair{"Jan", "JAN@x.pl"}, std::pair{"   ", "x@x.pl"}}) {
            page->showAddSubscriberDialog();
            AppDialog *add = dialogNamed(QStringLiteral("newRecipientDialog"));
            QVERIFY(add);
            add->findChild<QLineEdit *>(QStringLiteral("recipientNameField"))->setText(QString::fromUtf8(name));
            add->findChild<QLineEdit *>(QStringLiteral("recipientEmailField"))->setText(QString::fromUtf8(email));
            add->findChild<QPushButton *>(QStringLiteral("confirmRecipient"))->click();
            // A refused entry leaves its dialog open, so the test closes it by hand.
            if (QString::fromUtf8(name).trimmed().isEmpty())
                add->closeDialog();
            settleEvents(20);
            // The next round opens a dialog of the same name. Without this wait dialogNamed could
            // return the old one while it is still closing.
            QVERIFY(QTest::qWaitFor([] { return !shownDialog<AppDialog>(); }, 5000));
        }
        QCOMPARE(page->recipients().size(), 2);
        // The name is stored trimmed, and a recipient for whom no group was chosen goes to "Rada
        // Parafialna".
        QCOMPARE(page->recipients().first().value("name").toString(), QStringLiteral("Anna Nowak"));
        QCOMPARE(page->recipients().first().value("group").toString(), QStringLiteral("Rada Parafialna"));
        page->recipientSearch()->setText(QStringLiteral("rada"));
        QCOMPARE(page->recipientsHeading()->text(), QStringLiteral("Aktywni Subskrybenci (2)"));
        page->recipientSearch()->setText(QStringLiteral("jan@"));
        QCOMPARE(page->recipientsHeading()->text(), QStringLiteral("Aktywni Subskrybenci (1)"));
        page->recipientSearch()->setText(QStringLiteral("zzz"));
        QCOMPARE(page->recipientsHeading()->text(), QStringLiteral("Aktywni Subskrybenci (0)"));

        // Sends twice to show that the history grows by one entry with each confirmed send.
        for (int i = 0; i < 2; ++i) {
            page->sendNewsletter();
            AppDialog *confirm = dialogNamed(QStringLiteral("newsletterSendDialog"));
            QVERIFY(confirm);
            QStringList texts;
            for (QLabel *l : confirm->findChildren<QLabel *>())
                texts << l->text();
            // The search still holds "zzz" and matches nobody, yet the question names 2
            // recipients: the filter affects only the view, not who is addressed.
            QVERIFY(texts.contains(QStringLiteral("Czy na pewno chcesz wysłać newsletter do 2 aktywnych subskrybentów?")));
            confirm->findChild<QPushButton *>(QStringLiteral("confirmSend"))->click();
            settleEvents(20);
            QVERIFY(QTest::qWaitFor([] { return !shownDialog<AppDialog>(); }, 5000));
        }
        QCOMPARE(page->history().size(), 2);
        const QVariantMap entry = page->history().first();
        QCOMPARE(entry.value("recipients").toInt(), 2);
        // The entry is only a record: it stays queued with an open rate of 0%, and the message is
        // of the plain kind because nothing has been sent.
        QCOMPARE(entry.value("status").toString(), QStringLiteral("Kolejkowanie"));
        QCOMPARE(entry.value("openRate").toString(), QStringLiteral("0%"));
        const QDate today = QDate::currentDate();
        // Day and month are written without leading zeros here, so 8 March 2026 reads 8.3.2026,
        // unlike the title of the announcements.
        QCOMPARE(entry.value("date").toString(), QStringLiteral("%1.%2.%3").arg(today.day()).arg(today.month()).arg(today.year()));
        QCOMPARE(page->historyList()->count(), 2);
        QCOMPARE(f.snack(), QStringLiteral("Zapisano w historii – wysyłka z edytora nie jest jeszcze dostępna."));
        QCOMPARE(snackBarMessengerProvider(f.c).current()->kind, SnackBarMessenger::Kind::Plain);
    }
};

// Registers the class with the test runner. The moc file follows because the Q_OBJECT class is
// declared in this source.
SORVIA_TEST(NewslettersTest)
#include "test_newsletters.moc"
