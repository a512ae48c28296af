/*
 * Drives the kit's modal dialogs, snack bar and toast with simulated clicks and keys, and checks
 * their answers, sizes, theme, looks and stacking. Opening a dialog returns a future at once; a
 * host widget laid over the window carries the content, and finishing or dismissing that host
 * completes the future, with a value or with none. Tests therefore open, let the window settle,
 * find the host or card, act, and then await the future. A dialog is closed before its test ends
 * or opens an unrelated one, because hosts are looked up by searching below the window.
 */
#include "kit/theme/app_theme.h"
#include "kit/widgets/app_dialog.h"
#include "kit/widgets/custom_confirm_dialog.h"
#include "kit/widgets/premium_dialog.h"
#include "kit/widgets/sorvia_toast.h"
#include "kit/ui/snack_bar.h"
#include "support/await_future.h"
#include "support/registry.h"
#include "support/ui_kit_fixture.h"
#include "support/window_fit.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QToolButton>

namespace {
// Settles first so that a dialog just opened is ready to be used, then searches the window's
// children. It returns null when no host is there. With nested dialogs findChild gives the most
// direct one, the outer host, so an inner one has to be searched for from that host.
ModalDialogHost *openHost(QWidget *window)
{
    UiKitWindow::settle();
    return window->findChild<ModalDialogHost *>();
}
} // namespace

// A slot ending in _data fills the table for the slot of the same name, which QtTest then runs
// once per row; QFETCH reads the row's values by column name.
class DialogsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void confirmAnswers_data()
    {
        QTest::addColumn<QString>("how");
        // The answer has three states: true, false, and empty for a dialog left without deciding.
        // Anuluj gives false but Esc gives empty, so a caller can tell a refusal from a dismissal.
        QTest::addColumn<std::optional<bool>>("answer");
        QTest::newRow("confirm button: yes") << "confirm" << std::optional<bool>(true);
        QTest::newRow("Anuluj: no") << "cancel" << std::optional<bool>(false);
        QTest::newRow("tap outside: none") << "outside" << std::optional<bool>();
        QTest::newRow("Esc: none") << "escape" << std::optional<bool>();
    }
    void confirmAnswers()
    {
        QFETCH(QString, how);
        QFETCH(std::optional<bool>, answer);
        UiKitWindow w(1000, 700);
        w.showEmpty();
        QFuture<std::optional<bool>> future =
            showCustomConfirmDialog(w.get(), QStringLiteral("Usunąć wpis?"), QStringLiteral("Tej operacji nie można cofnąć."));
        ModalDialogHost *host = openHost(w.get());
        QVERIFY(host);
        QCOMPARE(host->geometry(), w.get()->geometry()); // the page behind is covered
        auto *card = host->findChild<ConfirmDialogCard *>();
        if (how == QLatin1String("confirm"))
            QTest::mouseClick(card->confirmButton(), Qt::LeftButton);
        else if (how == QLatin1String("cancel"))
            QTest::mouseClick(card->cancelButton(), Qt::LeftButton);
        else if (how == QLatin1String("outside"))
            QTest::mouseClick(host, Qt::LeftButton, {}, QPoint(5, 5));
        else
            QTest::keyClick(host, Qt::Key_Escape);
        // Compares the optional as a whole, so false and empty are not mixed up as they would be
        // in a plain truth test.
        QCOMPARE(awaitFuture(future), answer);
    }

    void destructiveByDefault()
    {
        UiKitWindow w(1000, 700);
        w.showEmpty();
        // The trailing false turns the destructive look off: no warning icon, and the confirm
        // button in the primary colour. The call further down leaves it out and gets the icon, the
        // error colour and the default label "Usuń".
        auto plain = showCustomConfirmDialog(w.get(), QStringLiteral("Zapisać?"), QStringLiteral("..."),
                                             QStringLiteral("Zapisz"), false);
        auto *card = openHost(w.get())->findChild<ConfirmDialogCard *>();
        QVERIFY(!card->hasWarningIcon());
        QCOMPARE(card->confirmButton()->text(), QStringLiteral("Zapisz"));
        QVERIFY(card->confirmButton()->styleSheet().contains(cssColor(lightTheme().colors.primary)));
        // The first dialog is closed and awaited before the second opens, because openHost would
        // otherwise find the first host again.
        card->cancelButton()->click();
        awaitFuture(plain);

        auto destructive = showCustomConfirmDialog(w.get(), QStringLiteral("Usunąć?"), QStringLiteral("..."));
        // The card is looked up anew: the earlier pointer belongs to the dialog that has just been
        // closed.
        card = openHost(w.get())->findChild<ConfirmDialogCard *>();
        QVERIFY(card->hasWarningIcon());
        QCOMPARE(card->confirmButton()->text(), QStringLiteral("Usuń"));
        QVERIFY(card->confirmButton()->styleSheet().contains(cssColor(lightTheme().colors.error)));
        card->cancelButton()->click();
        awaitFuture(destructive);
    }

    void premiumDialogReturnsTheContentsValue()
    {
        UiKitWindow w(1000, 700);
        w.showEmpty();
        auto *content = new QPushButton(QStringLiteral("OK"));
        // The host is looked up inside the click handler, not when connecting, because the content
        // has no host until showPremiumDialog has put it in one. finish(42) is what completes the
        // future with a value.
        QObject::connect(content, &QPushButton::clicked, content, [content] { ModalDialogHost::of(content)->finish(42); });
        auto future = showPremiumDialog<int>(w.get(), content);
        UiKitWindow::settle();
        QTest::mouseClick(content, Qt::LeftButton);
        QCOMPARE(awaitFuture(future), std::optional<int>(42));
        // A dialog whose context is gone answers nothing at once.
        QVERIFY(!awaitFuture(showPremiumDialog<int>(nullptr, new QWidget)).has_value());
    }

    // In the program the theme sits on the root widget, below the window that parents dialogs.
    void dialogsTakeTheThemeOfTheirContext()
    {
        // A bare QWidget is used instead of UiKitWindow so that the window itself has no theme and
        // only the root below it does.
        QWidget window;
        auto *root = new QWidget(&window);
        installTheme(root, darkTheme());
        auto *field = new QWidget(root);
        window.resize(1000, 700);
        window.show();
        auto *content = new QLabel(QStringLiteral("treść"));
        // The context is a widget under the themed root. The theme has to be found by going up
        // from it, since the window at the top has none to give.
        auto future = showPremiumDialog<int>(field, content);
        // Asked for straight after opening, without settling: the content is already inside its
        // host when showPremiumDialog returns.
        ModalDialogHost *host = ModalDialogHost::of(content);
        QVERIFY(host);
        QVERIFY(themeOf(content).dark);
        // The host carries the dark style sheet itself, because it does not inherit one from the
        // unthemed window.
        QCOMPARE(host->styleSheet(), darkTheme().styleSheet());
        // A plain label is drawn in the theme's text colour, not the application's black.
        content->ensurePolished();
        // Style sheet colours reach a widget's palette when it is polished, so without the
        // ensurePolished() call just before, this could still read the old colour.
        QCOMPARE(content->palette().color(QPalette::WindowText), darkTheme().colors.body);
        host->dismiss();
        (void)awaitFuture(future, 3000);

        // A themed window passes its theme down itself.
        UiKitWindow themed(1000, 700);
        themed.showEmpty();
        auto *plain = new QLabel(QStringLiteral("treść"));
        auto second = showPremiumDialog<int>(themed.get(), plain);
        // An empty style sheet here means the host relies on inheritance and does not repeat the
        // sheet its window already applies.
        QVERIFY(ModalDialogHost::of(plain)->styleSheet().isEmpty());
        ModalDialogHost::of(plain)->dismiss();
        (void)awaitFuture(second, 3000);
    }

    void withoutAnimationsItOpensAndClosesAtOnce()
    {
        // The last argument switches animations, and false makes both opening and closing
        // immediate.
        UiKitWindow w(1000, 700, QLocale(QLocale::Polish), false);
        w.showEmpty();
        auto future = showPremiumDialog<int>(w.get(), new QLabel(QStringLiteral("treść")));
        ModalDialogHost *host = openHost(w.get());
        QCOMPARE(host->progress(), 1.0);
        host->dismiss();
        // The future is checked directly, without awaiting: with no exit animation, dismiss() has
        // to complete it before returning.
        QVERIFY(future.isFinished());
    }

    void withAnimationsItEntersOver350ms()
    {
        UiKitWindow w(1000, 700, QLocale(QLocale::Polish), true);
        w.showEmpty();
        auto future = showPremiumDialog<int>(w.get(), new QLabel(QStringLiteral("treść")));
        ModalDialogHost *host = openHost(w.get());
        // openHost has already settled the window, so this also needs settling to take less time
        // than the 350 ms entrance.
        QVERIFY(host->progress() < 1.0);
        // The 2000 ms is only an upper limit for slow machines; the check passes as soon as the
        // progress reaches 1.0.
        QTRY_COMPARE_WITH_TIMEOUT(host->progress(), 1.0, 2000);
        host->dismiss();
        QVERIFY(!future.isFinished()); // the exit runs first
        QVERIFY(!awaitFuture(future, 3000).has_value());
    }

    // The page behind is blurred off the event loop: the blur still joins the entrance, and a
    // pixel of a sharp black-and-white page ends between the two.
    void thePageBehindEndsBlurred()
    {
        UiKitWindow w(1000, 700, QLocale(QLocale::Polish), true);
        QImage stripes(1000, 700, QImage::Format_RGB32);
        // Stripes are two pixels wide: x = 0 and 1 are black, 2 and 3 white, 4 and 5 black again.
        // Detail this fine disappears under a blur but survives plain darkening.
        for (int x = 0; x < stripes.width(); ++x)
            for (int y = 0; y < stripes.height(); ++y)
                stripes.setPixel(x, y, (x / 2) % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
        auto *page = new QLabel;
        page->setPixmap(QPixmap::fromImage(stripes));
        w.show(page);
        auto future = showPremiumDialog<int>(w.get(), new QLabel(QStringLiteral("treść")));
        ModalDialogHost *host = openHost(w.get());
        QVERIFY(host);
        QTRY_COMPARE_WITH_TIMEOUT(host->progress(), 1.0, 2000);
        // A corner, far from the card: white stripes under the barrier alone would stay light.
        const auto cornerGrey = [&] {
            // grab() renders the host and its children, not the page widget behind them, so the
            // grey has to come from what the host itself paints.
            const QImage shown = host->grab().toImage();
            int darkest = 255, lightest = 0;
            // Ten neighbouring pixels span several stripes, so a sharp page would give both black
            // and white samples: x = 20 and 21 are black, 22 and 23 white.
            for (int x = 20; x < 30; ++x) {
                const int g = qGray(shown.pixel(x, 20));
                darkest = std::min(darkest, g);
                lightest = std::max(lightest, g);
            }
            // The samples must be close together and mid-grey. Bare stripes, 0 and 255, fail on
            // the spread; an even black fails the lower bound and an even white the upper one.
            return lightest - darkest < 40 && darkest > 40 && lightest < 170;
        };
        // Polled instead of checked once, because the blur is made apart from the event loop and a
        // finished entrance does not prove that it has arrived.
        QTRY_VERIFY_WITH_TIMEOUT(cornerGrey(), 2000);
        host->dismiss();
        QVERIFY(!awaitFuture(future, 3000).has_value());
    }

    void appDialogBoxSize_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<int>("expected");
        // 600 * 0.95 is 570, whereas two 16 px margins would leave 568, so this row tells the two
        // limits apart.
        QTest::newRow("640 on 600: 95 %") << 640 << QSize(600, 800) << 570;
        QTest::newRow("640 on 1200") << 640 << QSize(1200, 800) << 640;
        QTest::newRow("420 on 400: 95 %") << 420 << QSize(400, 800) << 380;
        // Here the margins decide: 760 - 2 * 16 is 728, while 95 % would be 722. The narrow rows
        // and this one therefore pin down different rules, and a change to one must not spill into
        // the other.
        QTest::newRow("760 on 760: 16 px margins") << 760 << QSize(760, 800) << 728;
    }
    void appDialogBoxSize()
    {
        QFETCH(int, width);
        QFETCH(QSize, screen);
        QFETCH(int, expected);
        QCOMPARE(AppDialog::boxSize(width, std::nullopt, screen).width(), expected);
        // A wanted height of 2000 exceeds each screen in the table and is cut to 92 % of it: 800
        // gives 736.
        QCOMPARE(AppDialog::boxSize(width, 2000, screen).height(), int(screen.height() * 0.92));
        // The inner spacing switches at a width of 500, so only the 400 px row gets 16 and the
        // others get 24.
        QCOMPARE(AppDialog::innerSpacing(screen.width()), screen.width() >= 500 ? 24 : 16);
    }

    void appDialogFrame()
    {
        // The Italian locale is there for the close button's tooltip, which must follow the
        // window's language. The 600 px width is what limits the 640 px dialog to 570.
        UiKitWindow w(600, 800, QLocale(QLocale::Italian));
        w.showEmpty();
        auto *ok = new QPushButton(QStringLiteral("OK"));
        auto *dialog = new AppDialog(QStringLiteral("Tytuł"), new QLabel(QStringLiteral("treść")), {ok}, 640);
        auto future = showPremiumDialog<int>(w.get(), dialog);
        UiKitWindow::settle();
        QCOMPARE(dialog->width(), 570);
        QCOMPARE(dialog->closeButton()->toolTip(), QStringLiteral("Chiudi"));
        QVERIFY(dialog->actionRow());
        QTest::mouseClick(dialog->closeButton(), Qt::LeftButton);
        // The close button ends the dialog without a value, as a dismissal does.
        QVERIFY(!awaitFuture(future).has_value());

        auto *bare = new AppDialog(QStringLiteral("Bez akcji"), new QLabel(QStringLiteral("treść")), {}, 480);
        QVERIFY(!bare->actionRow());
        // This dialog was never shown, so no host has taken it over and the test deletes it.
        delete bare;
    }

    // Content that grows once shown (a field styled as it shows, a row that appears) grows its
    // dialog while the window has room: nothing hides behind the content's scroll bar.
    void contentThatGrowsOnceShownGrowsItsDialog()
    {
        UiKitWindow w(1000, 700);
        w.showEmpty();
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        column->setContentsMargins(0, 0, 0, 0);
        auto *field = new QLineEdit;
        column->addWidget(field);
        auto *dialog = new AppDialog(QStringLiteral("Godzina mszy"), content, {new QPushButton(QStringLiteral("Wybierz"))}, 320);
        auto future = showPremiumDialog<int>(w.get(), dialog);
        UiKitWindow::settle();
        auto *scroll = dialog->findChild<QScrollArea *>(QStringLiteral("appDialogScroll"));
        QVERIFY(scroll);
        // Measured after settling, so that the growth below is counted from the dialog's final
        // first size.
        const int before = dialog->height();
        // Raises the minimum height by 40 px over the current height, which forces the layout to
        // ask for more room while the dialog is open.
        field->setMinimumHeight(field->height() + 40);
        auto *later = new QLabel(QStringLiteral("Msza o tej godzinie już jest w grafiku"));
        column->addWidget(later);
        // The field alone accounts for 40 px and the new label adds its own height, hence "at
        // least". It is polled because layout changes are handled through posted events.
        QTRY_VERIFY2(dialog->height() >= before + 40, qPrintable(QString::number(dialog->height())));
        UiKitWindow::settle();
        QVERIFY(!scroll->verticalScrollBar()->isVisible());
        // Equal heights rule out both errors: a shorter viewport would hide content, and a taller
        // one would leave an empty strip.
        QCOMPARE(scroll->viewport()->height(), content->height());
        ModalDialogHost::of(dialog)->dismiss();
        (void)awaitFuture(future, 3000);

        // A content that is one field held taller than its hint (the kit's time field) is whole.
        auto *tall = new QLineEdit;
        // The minimum is 12 px above the size hint, so a dialog sized from the hint alone would
        // cut the field off or show a scroll bar.
        tall->setMinimumHeight(tall->sizeHint().height() + 12);
        auto *single = new AppDialog(QStringLiteral("Godzina mszy"), tall, {new QPushButton(QStringLiteral("Wybierz"))}, 320);
        auto second = showPremiumDialog<int>(w.get(), single);
        UiKitWindow::settle();
        auto *singleScroll = single->findChild<QScrollArea *>(QStringLiteral("appDialogScroll"));
        QVERIFY(!singleScroll->verticalScrollBar()->isVisible());
        QCOMPARE(singleScroll->viewport()->height(), tall->height());
        ModalDialogHost::of(single)->dismiss();
        (void)awaitFuture(second, 3000);
    }

    // Plain action buttons take the kit's look, the main action filled; a button styled by its
    // dialog keeps that look.
    void plainActionButtonsTakeTheKitsLook()
    {
        auto *cancel = new QPushButton(QStringLiteral("Anuluj"));
        auto *own = new QPushButton(QStringLiteral("Usuń"));
        own->setStyleSheet(QStringLiteral("color: red;"));
        auto *outlined = new QPushButton(QStringLiteral("Podgląd"));
        outlined->setProperty("variant", QStringLiteral("outlined"));
        auto *save = new QPushButton(QStringLiteral("Zapisz"));
        // The dialog is never shown: looks for the action row have to be in place once the
        // constructor returns. Order counts, as the last button is the main action.
        AppDialog dialog(QStringLiteral("Formularz"), new QLabel(QStringLiteral("treść")), {cancel, own, outlined, save});
        QCOMPARE(cancel->property("variant").toString(), QStringLiteral("text"));
        // An invalid QVariant means the property was never set, so the button's own style sheet
        // was enough to make the kit leave it alone.
        QVERIFY(!own->property("variant").isValid());
        QCOMPARE(outlined->property("variant").toString(), QStringLiteral("outlined"));
        QCOMPARE(save->property("variant").toString(), QStringLiteral("filled"));
    }

    // Buttons a dialog's content built plain take the kit's look once it shows (a button box's
    // accepting one filled); buttons with a look of their own keep it.
    void plainButtonsInTheContentTakeTheKitsLook()
    {
        UiKitWindow w(1000, 700);
        w.showEmpty();
        // Without Q_OBJECT its meta-object still names QPushButton, so the meta-object's class
        // name cannot tell it from a plain button. It must nevertheless keep its look.
        struct OwnButton : QPushButton {
            using QPushButton::QPushButton;
        };
        auto *content = new QWidget;
        auto *column = new QVBoxLayout(content);
        auto *pick = new QPushButton(QStringLiteral("Oznacz jako zmarłą / podaj datę zgonu"));
        auto *red = new QPushButton(QStringLiteral("Usuń"));
        red->setStyleSheet(QStringLiteral("color: red;"));
        auto *own = new OwnButton(QStringLiteral("Karta"));
        auto *box = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
        // The list type is spelled out because the pointers have different types and a bare braced
        // list would not deduce a common one.
        for (QWidget *widget : std::initializer_list<QWidget *>{pick, red, own, box})
            column->addWidget(widget);
        // Taken before the dialog opens, while the button still has its native look, so that the
        // check below can show a real change in size.
        const int nativeHeight = pick->sizeHint().height();
        auto future = showPremiumDialog<int>(w.get(), content);
        UiKitWindow::settle();
        QCOMPARE(pick->property("variant").toString(), QStringLiteral("outlined"));
        // Restyled, not only marked: the kit's button is 48 px high.
        QVERIFY2(pick->sizeHint().height() >= 48 && pick->sizeHint().height() != nativeHeight,
                 qPrintable(QString::number(pick->sizeHint().height())));
        QVERIFY(!red->property("variant").isValid());
        QVERIFY(!own->property("variant").isValid());
        QCOMPARE(box->button(QDialogButtonBox::Ok)->property("variant").toString(), QStringLiteral("filled"));
        QCOMPARE(box->button(QDialogButtonBox::Cancel)->property("variant").toString(), QStringLiteral("text"));
        // A button the content adds while it shows (a card rebuilt for its record) too.
        auto *later = new QPushButton(QStringLiteral("Otwórz pełną kartotekę"));
        column->addWidget(later);
        // Polled because the button joins a dialog that is already showing, and its look is
        // applied only after the event loop has run.
        QTRY_COMPARE(later->property("variant").toString(), QStringLiteral("outlined"));
        ModalDialogHost::of(content)->dismiss();
        (void)awaitFuture(future, 3000);
    }

    // Enter presses the row's main action (its last button), never the first one ("Anuluj");
    // a focused button is pressed itself; Esc closes without a result.
    void enterRunsTheMainActionEscCancels_data()
    {
        // Each row names where the key goes, then the expected clicks on Zapisz and on Anuluj, and
        // whether the dialog is still open afterwards. Enter leaves it open because these buttons
        // only count their clicks and nothing closes the host.
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("saves");
        QTest::addColumn<int>("cancels");
        QTest::addColumn<bool>("open");
        QTest::newRow("Enter in a field") << "field" << 1 << 0 << true;
        QTest::newRow("Enter with the dialog focused") << "host" << 1 << 0 << true;
        QTest::newRow("keypad Enter") << "keypad" << 1 << 0 << true;
        QTest::newRow("Enter on the focused Anuluj") << "cancelFocused" << 0 << 1 << true;
        // A toggle (a weekday chip) is switched by Space; Enter still submits.
        QTest::newRow("Enter on a focused toggle") << "toggleFocused" << 1 << 0 << true;
        QTest::newRow("Esc") << "escape" << 0 << 0 << false;
    }
    void enterRunsTheMainActionEscCancels()
    {
        QFETCH(QString, how);
        QFETCH(int, saves);
        QFETCH(int, cancels);
        QFETCH(bool, open);
        UiKitWindow w(1000, 700);
        w.showEmpty();
        auto *cancel = new QPushButton(QStringLiteral("Anuluj"));
        auto *save = new QPushButton(QStringLiteral("Zapisz"));
        auto *form = new QWidget;
        auto *field = new QLineEdit;
        auto *toggle = new QPushButton(QStringLiteral("Nd"));
        toggle->setCheckable(true);
        toggle->setAutoDefault(false); // as a form's toggles are: Enter is the dialog's
        auto *formLayout = new QVBoxLayout(form);
        formLayout->addWidget(field);
        formLayout->addWidget(toggle);
        int saved = 0, cancelled = 0;
        QObject::connect(save, &QPushButton::clicked, [&] { ++saved; });
        QObject::connect(cancel, &QPushButton::clicked, [&] { ++cancelled; });
        // Anuluj comes first and Zapisz last; that order is what makes Zapisz the button Enter has
        // to press.
        auto future = showPremiumDialog<int>(w.get(), new AppDialog(QStringLiteral("Formularz"), form, {cancel, save}));
        ModalDialogHost *host = openHost(w.get());
        QVERIFY(host);
        if (how == QLatin1String("field")) {
            field->setFocus();
            QTest::keyClick(field, Qt::Key_Return);
        } else if (how == QLatin1String("host")) {
            QTest::keyClick(host, Qt::Key_Return);
        } else if (how == QLatin1String("keypad")) {
            // Qt reports the keypad's Enter as Key_Enter and the main one as Key_Return, so
            // handling one does not cover the other.
            QTest::keyClick(host, Qt::Key_Enter, Qt::KeypadModifier);
        } else if (how == QLatin1String("cancelFocused")) {
            cancel->setFocus();
            QTest::keyClick(cancel, Qt::Key_Return);
        } else if (how == QLatin1String("toggleFocused")) {
            toggle->setFocus();
            QTest::keyClick(toggle, Qt::Key_Return);
            // Enter must not switch the toggle on its way to the main action.
            QVERIFY(!toggle->isChecked());
        } else {
            QTest::keyClick(host, Qt::Key_Escape);
        }
        UiKitWindow::settle();
        QCOMPARE(saved, saves);
        QCOMPARE(cancelled, cancels);
        QCOMPARE(!future.isFinished(), open);
        // After Esc the dialog has already closed itself, so the host is dismissed only where it
        // is expected to be open.
        if (open)
            host->dismiss();
        // Holds for each row: pressing the buttons gives the dialog no value, so its future ends
        // empty whether Esc or dismiss() closed it.
        QVERIFY(!awaitFuture(future, 3000).has_value());
    }

    // A message raised while a dialog is open shows above it, and the snack bar goes back to
    // its window when the dialog closes.
    void messagesShowAboveAnOpenDialog()
    {
        UiKitWindow w(1000, 700);
        SnackBarMessenger messenger(false);
        auto *snack = new SnackBarOverlay(messenger, w.get());
        w.showEmpty();
        // With no dialog open the window itself is the topmost layer, so callers always have a
        // parent to use here.
        QCOMPARE(ModalDialogHost::topmostOver(w.get()), w.get());
        auto *content = new QLabel(QStringLiteral("treść"));
        auto future = showPremiumDialog<int>(w.get(), content);
        ModalDialogHost *host = openHost(w.get());
        QCOMPARE(ModalDialogHost::topmostOver(w.get()), host);
        // One opened from the first lies over both.
        auto inner = showPremiumDialog<int>(content, new QLabel(QStringLiteral("druga")));
        UiKitWindow::settle();
        // The inner dialog was opened from the first one's content, so its host is found below the
        // first host and not directly under the window.
        ModalDialogHost *second = host->findChild<ModalDialogHost *>();
        QVERIFY(second && second != host);
        QCOMPARE(ModalDialogHost::topmostOver(w.get()), second);

        SorviaToast::info(content, QStringLiteral("Zapisano"));
        // The toast is raised from the lower dialog's content yet has to land on the upper one,
        // where it is not covered.
        QCOMPARE(SorviaToast::current(w.get())->parentWidget(), second);
        messenger.show(QStringLiteral("Proboszcz zapisany"));
        QCOMPARE(snack->parentWidget(), second);
        QVERIFY(snack->isVisible());

        // Closing the top dialog hands it to the one below, then back to the window.
        second->dismiss();
        (void)awaitFuture(inner, 3000);
        // Awaiting the inner future first matters: the bar is handed down as the upper dialog
        // closes.
        QCOMPARE(snack->parentWidget(), host);
        host->dismiss();
        (void)awaitFuture(future, 3000);
        QCOMPARE(snack->parentWidget(), w.get());
        // QWidget::setParent hides a widget, so being visible after the move means the bar was
        // shown again under its new parent.
        QVERIFY(snack->isVisible());
    }

    // The bar sits centred above the window's bottom edge: after the window changed size while
    // the bar was hidden, and while it is shown.
    void theBarIsPlacedAboveTheBottomEdge()
    {
        UiKitWindow w(1000, 700);
        SnackBarMessenger messenger(false);
        auto *snack = new SnackBarOverlay(messenger, w.get());
        w.showEmpty();
        // Recomputes the expected place from the window's current size. At 800 x 500 the bar is
        // 420 wide at x = 190 and ends at y = 476; at 400 x 600 it shrinks to 368 at x = 16 and
        // ends at 576.
        const auto placed = [snack, &w] {
            const QRect bar = snack->geometry();
            const int width = qMin(420, w.get()->width() - 32);
            return bar.width() == width && bar.x() == (w.get()->width() - width) / 2
                   && bar.y() + bar.height() == w.get()->height() - 24;
        };
        // Resized before the first message, so a bar placed only when its window was created would
        // be in the wrong spot.
        w.get()->resize(800, 500);
        UiKitWindow::settle();
        messenger.show(QStringLiteral("Proboszcz zapisany"));
        UiKitWindow::settle();
        QVERIFY(snack->isVisible());
        QVERIFY(placed());
        // This time the bar is showing, so it has to follow the resize by itself, and the narrow
        // window also makes it give up its full 420 px.
        w.get()->resize(400, 600);
        UiKitWindow::settle();
        QVERIFY(placed());
    }

    // A message with an action stays until the action is used, which runs it and hides the bar.
    void anActionMessageStaysUntilUsed()
    {
        UiKitWindow w(1000, 700);
        SnackBarMessenger messenger(true);
        auto *snack = new SnackBarOverlay(messenger, w.get());
        w.showEmpty();
        int runs = 0;
        // The duration of zero goes with the action: the message is still current after settling
        // and leaves only through the button.
        SnackBarMessenger::Message message{QStringLiteral("Dokument gotowy"), std::chrono::milliseconds(0)};
        message.actionLabel = QStringLiteral("Pokaż");
        messenger.show(message, [&] { ++runs; });
        UiKitWindow::settle();
        QVERIFY(messenger.current());
        auto *action = snack->findChild<QPushButton *>(QStringLiteral("snackBarAction"));
        QVERIFY(action->isVisible());
        QCOMPARE(action->text(), QStringLiteral("Pokaż"));
        action->click();
        QCOMPARE(runs, 1);
        // Using the action also clears the message, so the bar cannot run the same callback twice.
        QVERIFY(!messenger.current());

        messenger.show(message, [&] { ++runs; });
        messenger.show(QStringLiteral("Zwykła wiadomość"));
        // isHidden() is true only when the widget itself was hidden, so the check does not depend
        // on whether the bar around the button is visible.
        QVERIFY(action->isHidden());
        messenger.triggerAction(); // the replaced message's action is gone with it
        // The counter stays at 1 from the first click: a replaced message takes its callback with
        // it, and triggering without an action does nothing.
        QCOMPARE(runs, 1);
    }

    // The button of a coloured message reads on its colour in both themes (the kit's navy
    // button ink did not on the failure's red).
    void aColouredMessagesActionReads_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("dark");
        QTest::newRow("failure, light") << int(SnackBarMessenger::Kind::Failure) << false;
        QTest::newRow("failure, dark") << int(SnackBarMessenger::Kind::Failure) << true;
        QTest::newRow("success, light") << int(SnackBarMessenger::Kind::Success) << false;
    }
    void aColouredMessagesActionReads()
    {
        QFETCH(int, kind);
        QFETCH(bool, dark);
        UiKitWindow w(1000, 700, QLocale(QLocale::Polish), false, dark);
        SnackBarMessenger messenger(false);
        auto *snack = new SnackBarOverlay(messenger, w.get());
        w.showEmpty();
        SnackBarMessenger::Message message{QStringLiteral("Nie znaleziono drukarki"), std::chrono::milliseconds(0)};
        // The kind travels through the data table as an int and is turned back into the enum here.
        message.kind = SnackBarMessenger::Kind(kind);
        message.actionLabel = QStringLiteral("Zapisz PDF");
        messenger.show(message, [] {});
        UiKitWindow::settle();
        auto *action = snack->findChild<QPushButton *>(QStringLiteral("snackBarAction"));
        QVERIFY(action && action->isVisible());
        const QImage image = snack->grab().toImage();
        // The grabbed image is in device pixels while widget geometry is in logical ones, hence
        // the scaling. At a ratio of 2, a button 100 px wide covers 200 image pixels.
        const QRect area(action->mapTo(snack, QPoint(0, 0)) * image.devicePixelRatio(),
                         action->size() * image.devicePixelRatio());
        const QColor background = window_fit_detail::dominantColour(image, area);
        // The most common colour in the button's area must be exactly the message's colour, so the
        // button is drawn without a fill of its own. It also makes sure the contrast below is
        // measured against the right background.
        QCOMPARE(background, SnackBarMessenger::colourOf(message.kind));
        const QColor ink = window_fit_detail::inkColour(image, area, background);
        // Measured on the rendered pixels, not on theme values, so a style that fails to reach the
        // button is noticed. A failure prints both colours.
        QVERIFY2(contrastRatio(ink, background) >= 4.0,
                 qPrintable(ink.name() + QStringLiteral(" on ") + background.name()));
    }
};

SORVIA_TEST(DialogsTest)
#include "test_dialogs.moc"
