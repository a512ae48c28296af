/*
 * Checks that popups end up inside a screen's available area, first as plain arithmetic and then
 * with real widgets. The table-driven test feeds positions, sizes and screen rectangles to
 * popupPositionInside and compares the answers; Qt Test runs it once for each row of its _data
 * slot. The other test opens a menu and a calendar near the screen's far corner and looks at the
 * geometry they really got.
 */
#include "kit/widgets/menu_entry.h"
#include "kit/widgets/popup_placement.h"
#include "support/registry.h"
#include "support/ui_kit_fixture.h"

#include <QCalendarWidget>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QTest>

class PopupPlacementTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void positionInside_data()
    {
        QTest::addColumn<QPoint>("wanted");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QPoint>("expected");
        const QRect screen(0, 0, 1280, 720);
        QTest::newRow("inside stays") << QPoint(100, 100) << QSize(240, 300) << screen << QPoint(100, 100);
        // The limit is inclusive: 1040 + 240 = 1280 and 420 + 300 = 720, so the popup ends exactly
        // on both edges and must not move.
        QTest::newRow("touching the far corner stays") << QPoint(1040, 420) << QSize(240, 300) << screen << QPoint(1040, 420);
        QTest::newRow("past the right edge") << QPoint(1200, 100) << QSize(240, 300) << screen << QPoint(1040, 100);
        QTest::newRow("past the bottom") << QPoint(100, 600) << QSize(240, 300) << screen << QPoint(100, 420);
        QTest::newRow("past both") << QPoint(1279, 719) << QSize(240, 300) << screen << QPoint(1040, 420);
        QTest::newRow("before the left and top") << QPoint(-50, -20) << QSize(240, 300) << screen << QPoint(0, 0);
        // Pulling this one back from the far edges would give 1280 - 1400 = -120 and 720 - 900 =
        // -180. The near edges win, so both coordinates end at 0 and the popup's start stays
        // visible.
        QTest::newRow("larger than the screen starts at its corner") << QPoint(300, 200) << QSize(1400, 900) << screen
                                                                      << QPoint(0, 0);
        // A second screen right of the first, with a panel on top.
        const QRect second(1280, 32, 1920, 1048);
        // The available area need not begin at 0, so its own left edge counts: 1280 + 1920 - 240 =
        // 2960.
        QTest::newRow("second screen, past its right edge") << QPoint(3100, 500) << QSize(240, 300) << second
                                                            << QPoint(2960, 500);
        QTest::newRow("second screen, under its panel") << QPoint(1500, 10) << QSize(240, 300) << second << QPoint(1500, 32);
    }
    void positionInside()
    {
        QFETCH(QPoint, wanted);
        QFETCH(QSize, size);
        QFETCH(QRect, available);
        QFETCH(QPoint, expected);
        QCOMPARE(widget_kit::popupPositionInside(wanted, size, available), expected);
    }

    // A themed menu of entry rows and a date picker asked for at the screen's far corner open
    // whole on the screen.
    void popupsOpenInsideTheScreen()
    {
        UiKitWindow window;
        window.showEmpty();
        const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
        auto *menu = new QMenu(window.get());
        for (const char *label : {"Drukuj listę (PDF)", "Eksportuj do CSV", "Importuj z CSV", "Pobierz szablon CSV"})
            addMenuEntry(menu, {.icon = QStringLiteral("print"), .label = QString::fromUtf8(label)}, [] {});
        // This point is on the screen but only 5 px from its last pixel, so a popup opened there
        // unmoved would run over both edges.
        widget_kit::popupMenu(menu, screen.bottomRight() - QPoint(5, 5));
        QTRY_VERIFY(menu->isVisible());
        QVERIFY2(screen.contains(menu->geometry()), qPrintable(QStringLiteral("%1,%2 %3×%4").arg(menu->x()).arg(menu->y())
                                                                    .arg(menu->width()).arg(menu->height())));
        menu->close();

        auto *picker = new QCalendarWidget(window.get());
        // The popup flag makes the calendar a window of its own although it has a parent, so its
        // frame is in screen coordinates and can be compared with the screen.
        picker->setWindowFlags(Qt::Popup);
        widget_kit::showPopupAt(picker, screen.bottomRight() - QPoint(5, 5));
        QTRY_VERIFY(picker->isVisible());
        QVERIFY2(screen.contains(picker->frameGeometry()),
                 qPrintable(QStringLiteral("%1,%2 %3×%4 in %5×%6").arg(picker->x()).arg(picker->y()).arg(picker->width())
                                .arg(picker->height()).arg(screen.width()).arg(screen.height())));
        picker->close();
    }
};

SORVIA_TEST(PopupPlacementTest)
#include "test_popup_placement.moc"
