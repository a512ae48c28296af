/*
 * Checks the conversion of window rectangles between 96 dpi units and physical pixels in both
 * directions, with sizes that divide evenly and some positions that do not.
 */
#include "support/registry.h"
#include "window_geometry.h"

#include <QTest>

class WindowGeometryTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void scalesByTheMonitorDpi_data()
    {
        QTest::addColumn<int>("dpi");
        QTest::addColumn<QRect>("expected");
        QTest::newRow("96 (100 %)") << 96 << QRect(10, 10, 1280, 720);
        // 10 * 120 / 96 is 12.5 and is expected as 12: the fraction is dropped, not rounded; 168
        // dpi likewise turns 17.5 into 17.
        QTest::newRow("120 (125 %)") << 120 << QRect(12, 12, 1600, 900);
        QTest::newRow("144 (150 %)") << 144 << QRect(15, 15, 1920, 1080);
        QTest::newRow("168 (175 %)") << 168 << QRect(17, 17, 2240, 1260);
    }
    void scalesByTheMonitorDpi()
    {
        QFETCH(int, dpi);
        QFETCH(QRect, expected);
        QCOMPARE(scaledWindowGeometry(QPoint(10, 10), QSize(1280, 720), dpi), expected);
    }

    void withoutAScreenTheDpiIsTheBase() { QCOMPARE(monitorDpi(nullptr), 96); }

    void physicalPixelsGoBackToQtUnits()
    {
        // Divided by the ratio: 15 / 1.5 = 10 and 1920 / 1.5 = 1280.
        QCOMPARE(deviceIndependentGeometry(QRect(15, 15, 1920, 1080), 1.5), QRect(10, 10, 1280, 720));
        QCOMPARE(deviceIndependentGeometry(QRect(12, 12, 1600, 900), 1.0), QRect(12, 12, 1600, 900));
    }
};

SORVIA_TEST(WindowGeometryTest)
#include "test_window_geometry.moc"
