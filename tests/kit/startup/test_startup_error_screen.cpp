/*
 * Checks the exact Polish texts, the title font and the icon of the startup error screen, and how
 * ErrorView takes the place of a page that could not be built. Widgets are found by the object
 * names "title", "icon", "error" and "stackTrace", so renaming one of them breaks these tests.
 * labelTexts() gathers the wording in child order, which lets one comparison cover both the texts
 * and their sequence.
 */
#include "kit/startup/startup_error_screen.h"
#include "kit/ui/error_view.h"
#include "support/registry.h"

#include <QLabel>
#include <QTest>

Q_DECLARE_METATYPE(StartupError)

namespace {
QStringList labelTexts(const QWidget &w)
{
    QStringList texts;
    // findChildren() searches nested widgets too. Labels without text, such as one that holds just
    // a pixmap, are left out, so the caller can compare with exactly the title and the message.
    for (const QLabel *label : w.findChildren<QLabel *>())
        if (!label->text().isEmpty())
            texts << label->text();
    return texts;
}
} // namespace

class StartupErrorScreenTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void showsExactTexts_data()
    {
        QTest::addColumn<StartupError>("kind");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");

        QTest::newRow("A") << StartupError::encryption << "keychain locked" << "Błąd zabezpieczeń"
                           << "Nie udało się zainicjować modułu szyfrowania.\nkeychain locked";
        QTest::newRow("B") << StartupError::configuration << "" << "Brak konfiguracji"
                           << "Nie znaleziono zmiennych środowiskowych SUPABASE_URL lub SUPABASE_ANON_KEY.\n"
                              "Utwórz plik .env lub skonfiguruj zmienne systemowe.";
        QTest::newRow("C") << StartupError::backend << "connection refused" << "Błąd konfiguracji Supabase"
                           << "Nie udało się połączyć z bazą danych.\nconnection refused";
    }
    void showsExactTexts()
    {
        QFETCH(StartupError, kind);
        QFETCH(QString, error);
        QFETCH(QString, title);
        QFETCH(QString, message);

        StartupErrorScreen screen(kind, error);
        screen.resize(640, 480);
        screen.show();
        QVERIFY(QTest::qWaitForWindowExposed(&screen));

        QCOMPARE(labelTexts(screen), (QStringList{title, message}));
        auto *titleLabel = screen.findChild<QLabel *>("title");
        QVERIFY(titleLabel);
        QVERIFY(titleLabel->font().bold());
        QCOMPARE(titleLabel->font().pixelSize(), 20);
        auto *icon = screen.findChild<QLabel *>("icon");
        QVERIFY(icon && !icon->pixmap().isNull());
        QCOMPARE(icon->pixmap().deviceIndependentSize().toSize(), QSize(48, 48));
    }

    void errorViewCutsTheStackTrace()
    {
        QStringList frames;
        for (int i = 1; i <= 15; ++i)
            frames << QStringLiteral("#%1 frame").arg(i);
        ErrorView view("boom", frames.join('\n'));
        QCOMPARE(view.findChild<QLabel *>("title")->text(), QStringLiteral("Wystąpił krytyczny błąd aplikacji"));
        QCOMPARE(view.findChild<QLabel *>("error")->text(), QStringLiteral("boom"));
        const QStringList shown = view.findChild<QLabel *>("stackTrace")->text().split('\n');
        QCOMPARE(shown.size(), ErrorView::maxStackLines);
        // Of 15 frames 10 remain, and the ellipsis is joined to the tenth instead of taking a line
        // of its own, so the count stays at maxStackLines.
        QCOMPARE(shown.last(), QStringLiteral("#10 frame…"));

        // A short trace is shown whole.
        QCOMPARE(ErrorView::shortenStackTrace("#1 a\n#2 b"), QStringLiteral("#1 a\n#2 b"));
    }

    void failedBuildGivesErrorView()
    {
        QWidget parent;
        // Has to be announced before the call that logs it; Qt Test also fails the slot if the
        // message does not come.
        QTest::ignoreMessage(QtCriticalMsg, "page exploded");
        // The lambda needs its written return type, since a body that only throws would be deduced
        // as void.
        QWidget *built = buildOrErrorView([]() -> QWidget * { throw std::runtime_error("page exploded"); }, &parent);
        auto *view = qobject_cast<ErrorView *>(built);
        QVERIFY(view);
        QCOMPARE(view->parentWidget(), &parent);
        QCOMPARE(view->findChild<QLabel *>("error")->text(), QStringLiteral("page exploded"));

        QWidget *ok = buildOrErrorView([] { return new QLabel("fine"); }, &parent);
        QVERIFY(qobject_cast<QLabel *>(ok));
    }
};
SORVIA_TEST(StartupErrorScreenTest)
#include "test_startup_error_screen.moc"
