/*
 * Checks the kit's small building blocks: the parish logo and its image cache, sacrament icons and
 * badges, empty and loading views, and the entrance and busy animations. Widgets are shown in a
 * UiKitWindow, whose width decides between the compact and the full layout and whose fourth
 * argument switches animations on. The image cases follow a picture from memory to the cache
 * folder to the file itself, clearing QPixmapCache to force the next stage. The staggered entrance
 * is tested as plain numbers through frameAt() and as drawn pixels by grabbing the host after
 * seek().
 */
#include "core/providers/current_parish_provider.h"
#include "kit/widgets/busy_indicator.h"
#include "kit/widgets/empty_state_view.h"
#include "kit/widgets/entrance_animation.h"
#include "kit/widgets/parish_logo_widget.h"
#include "kit/widgets/rounded_pixmap.h"
#include "kit/widgets/shimmer_loading.h"
#include "kit/widgets/staggered_entrance.h"
#include "kit/widgets/status_badge.h"
#include "features/settings/presentation/providers/logo_notifier.h"
#include "support/registry.h"
#include "support/shell_fixture.h"
#include "support/ui_kit_fixture.h"

#include <QBuffer>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVariantAnimation>

namespace {
// Returns bare base64 without a data prefix. Callers either rely on its length of more than 500
// characters to have it taken for an image, or put the prefix in front themselves.
QString pngBase64()
{
    // Varied pixels, so that the text is longer than 500 characters.
    QImage image(24, 24, QImage::Format_ARGB32);
    for (int y = 0; y < 24; ++y)
        for (int x = 0; x < 24; ++x)
            image.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * x + y * 53) % 256, (x * y * 7) % 256));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}
} // namespace

class BrandingAndStatesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initials_data()
    {
        // An optional, because a missing name and an empty one are separate inputs, though both
        // give "P".
        QTest::addColumn<std::optional<QString>>("name");
        QTest::addColumn<QString>("initials");
        QTest::newRow("nothing") << std::optional<QString>() << "P";
        QTest::newRow("empty") << std::optional<QString>("") << "P";
        // The loading and error texts that stand where a name belongs must not lend their first
        // letter, or the logo would read "Ł" or "B".
        QTest::newRow("loading") << std::optional<QString>("Ładowanie...") << "P";
        QTest::newRow("error") << std::optional<QString>("Błąd") << "P";
        QTest::newRow("lower-case Polish letter") << std::optional<QString>("św. Wojciech") << "Ś";
    }
    void initials()
    {
        QFETCH(std::optional<QString>, name);
        QFETCH(QString, initials);
        QCOMPARE(ParishLogoWidget::initialsOf(name), initials);
    }

    void pathForms()
    {
        QCOMPARE(ParishLogoWidget::formOf("data:image/png;base64,AAAA"), ParishLogoWidget::Form::dataUri);
        QCOMPARE(ParishLogoWidget::formOf("logos/p1.png"), ParishLogoWidget::Form::storage);
        QCOMPARE(ParishLogoWidget::formOf("parish-assets/logos/p1.png"), ParishLogoWidget::Form::storage);
        QCOMPARE(ParishLogoWidget::formOf("https://example.org/logo.svg"), ParishLogoWidget::Form::network);
        QCOMPARE(ParishLogoWidget::formOf("/home/kancelaria/logo.png"), ParishLogoWidget::Form::file);
        // A long text without a known prefix is a PNG in base64; one character less is a file name.
        const QString long501(501, QLatin1Char('A')), long500(500, QLatin1Char('A'));
        QVERIFY(ParishLogoWidget::normalisedPath(long501).startsWith("data:image/png;base64,"));
        QCOMPARE(ParishLogoWidget::normalisedPath(long500), long500);
    }

    void logoSourcesAndPlaceholder()
    {
        UiKitWindow w(800, 600);
        // Guards the next line: at 500 characters or fewer the bare text would be taken for a file
        // name, and the logo would fail for another reason than a bad image.
        QVERIFY(pngBase64().size() > 500);
        auto *raw = w.show(new ParishLogoWidget(56, 56, "Parafia", pngBase64(), true));
        QVERIFY(raw->showsImage());
        // A known prefix with a payload that yields no drawing has to end in the placeholder, not
        // in an empty image.
        auto *brokenSvg = w.show(new ParishLogoWidget(56, 56, "Parafia", QStringLiteral("data:image/svg+xml;base64,@@@"), true));
        QVERIFY(!brokenSvg->showsImage());
        QVERIFY(brokenSvg->showsPlaceholder());
        auto *missingFile = w.show(new ParishLogoWidget(56, 56, "Parafia", QString(500, QLatin1Char('A')), true));
        QVERIFY(missingFile->showsPlaceholder());
        // With the last argument false and nothing to show, the widget gives up its 56 by 56 place
        // altogether instead of drawing a placeholder.
        auto *nothing = w.show(new ParishLogoWidget(56, 56, "Parafia", std::nullopt, false));
        QVERIFY(nothing->takesNoSpace());
        QCOMPARE(nothing->size(), QSize(0, 0));
        auto *wide = w.show(new ParishLogoWidget(0, 130, "Parafia", std::nullopt, true));
        QCOMPARE(wide->height(), 130);

        QTemporaryDir dir;
        // The upper-case extension must be accepted just like ".svg".
        const QString svg = dir.filePath("logo.SVG");
        QFile file(svg);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10'><rect width='10' height='10'/></svg>");
        file.close();
        QVERIFY(w.show(new ParishLogoWidget(56, 56, "P", svg, true))->showsImage());
    }

    void logoFallsBackToTheParishAndTheSettings()
    {
        ShellFixture f;
        UiKitWindow w(800, 600);
        logoNotifierProvider(f.c).setState({QStringLiteral("data:image/png;base64,") + pngBase64()});
        // Two blanks count as no path, so the logo from the settings is used. Once a parish with a
        // logoPath is selected, that path wins although the settings still hold theirs. The same
        // widget is checked throughout, so it has to notice the selection by itself.
        auto *logo = w.show(new ParishLogoWidget(f.c, 56, 56, "Parafia", QStringLiteral("  "), true));
        QVERIFY(logo->resolvedPath().startsWith("data:image/png"));
        QVERIFY(logo->showsImage());
        ParishConfiguration parish;
        parish.id = "p1";
        parish.userId = "u1";
        parish.name = "Parafia";
        parish.logoPath = QStringLiteral("logos/p1.png");
        currentParishProvider(f.c).selectParish(parish);
        // A storage path waits for its signed address (none here) behind the placeholder.
        QCOMPARE(logo->resolvedPath(), QStringLiteral("logos/p1.png"));
        QVERIFY(logo->showsPlaceholder());
    }

    // The same logo drawn at several sizes is read once; a file changed in place is read anew,
    // and no copy is made larger than the file itself.
    void croppedImagesAreReadOnceAndFollowTheFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("logo.png"));
        QImage red(10, 10, QImage::Format_RGB32);
        red.fill(Qt::red);
        QVERIFY(red.save(path));

        const QPixmap first = readCroppedImage(path, QSize(4, 4));
        QCOMPARE(first.size(), QSize(10, 10)); // 2.5 times, not 3: the file has no more
        // Equal cache keys mean that the same pixmap came back, not merely an equal picture.
        QCOMPARE(readCroppedImage(path, QSize(4, 4)).cacheKey(), first.cacheKey());
        QCOMPARE(readCroppedImage(path, QSize(2, 2)).size(), QSize(6, 6));

        QImage blue(10, 10, QImage::Format_RGB32);
        blue.fill(Qt::blue);
        QVERIFY(blue.save(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // A rewrite within the file system's time resolution could leave the old time stamp, so
        // moving it 60 seconds ahead makes the change certain to be seen. setFileTime() needs the
        // file to be open.
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
        file.close();
        QCOMPARE(readCroppedImage(path, QSize(4, 4)).toImage().pixel(5, 5), qRgb(0, 0, 255));
        QVERIFY(readCroppedImage(dir.filePath(QStringLiteral("missing.png")), QSize(4, 4)).isNull());
    }

    // A later start takes each size from the cache folder, pixel for pixel as it was made; a
    // changed file, or a cache file that is not whole, makes the image again from the file.
    void croppedImagesAreKeptOnDiskForTheNextStart()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("kept.png"));
        QImage varied(40, 30, QImage::Format_ARGB32);
        // Alpha runs from 128 to 167, so the comparisons below would also notice a loss in
        // half-transparent pixels. x * 6 ends at 234 and y * 8 at 232, both within a byte.
        for (int y = 0; y < varied.height(); ++y)
            for (int x = 0; x < varied.width(); ++x)
                varied.setPixel(x, y, qRgba(x * 6, y * 8, (x * y) % 256, 128 + x));
        QVERIFY(varied.save(path));
        const QSize size(10, 10);
        const QImage made = readCroppedImage(path, size).toImage();
        QVERIFY(!made.isNull());

        // The kept copy is looked up by the source's absolute path and the requested size, so both
        // must match what readCroppedImage() was given above.
        const QString kept = rounded_pixmap_detail::rasterCachePath(QFileInfo(path).absoluteFilePath(), size);
        QVERIFY(QFile::exists(kept));
        // The file itself gone from the process's memory: what comes back is the kept copy.
        QPixmapCache::clear();
        QCOMPARE(readCroppedImage(path, size).toImage(), made);
        {
            // Marked in the kept copy alone (its last pixel): the mark comes back, so the file was not read.
            QFile marked(kept);
            QVERIFY(marked.open(QIODevice::ReadWrite));
            // The kept file ends in raw 32-bit pixels, so its last four bytes are the bottom right
            // one. Opaque white is 0xFF in each byte, which makes byte order and premultiplied
            // alpha irrelevant.
            QVERIFY(marked.seek(marked.size() - 4));
            const quint32 white = 0xFFFFFFFFu;
            QCOMPARE(marked.write(reinterpret_cast<const char *>(&white), 4), qint64(4));
        }
        // The block above has closed the marked file, so its bytes are written. With the memory
        // copy gone, the next read has to go to the disk.
        QPixmapCache::clear();
        const QImage fromKept = readCroppedImage(path, size).toImage();
        QCOMPARE(fromKept.pixel(fromKept.width() - 1, fromKept.height() - 1), qRgba(255, 255, 255, 255));
        QCOMPARE(fromKept.pixel(0, 0), made.pixel(0, 0));

        QImage plain(40, 30, QImage::Format_ARGB32);
        plain.fill(qRgb(0, 128, 0));
        QVERIFY(plain.save(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
        file.close();
        // The kept copy, still with its white mark, now competes with the changed file; green at
        // (5, 5) shows that the older copy was turned down.
        QPixmapCache::clear();
        const QImage remade = readCroppedImage(path, size).toImage();
        QCOMPARE(remade.pixel(5, 5), qRgb(0, 128, 0));

        const qint64 whole = QFileInfo(kept).size();
        QFile cut(kept);
        QVERIFY(cut.open(QIODevice::ReadWrite));
        // Seven bytes take away one whole pixel and part of another, as a broken-off write might.
        // The result must come from the source again, and the size check shows that the cut copy
        // was replaced by a whole one.
        QVERIFY(cut.resize(whole - 7));
        cut.close();
        QPixmapCache::clear();
        QCOMPARE(readCroppedImage(path, size).toImage(), remade);
        QCOMPARE(QFileInfo(kept).size(), whole);
    }

    void ihsStroke()
    {
        QCOMPARE(IhsIcon::strokeWidth(10), 1.2);
        // 3.3 is 7.5 % of 44; the same share of 10 would be 0.75, so the 1.2 above acts as a lower
        // limit. The tolerance is there because 3.3 has no exact binary form.
        QVERIFY(qAbs(IhsIcon::strokeWidth(44) - 3.3) < 1e-9);
        UiKitWindow w(800, 600);
        auto *icon = w.show(new IhsIcon(20));
        QCOMPARE(icon->accessibleName(), QStringLiteral("I Komunia Święta (IHS)"));
    }

    void sacramentVisuals_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QString>("icon");
        // The name holds both words, so the baptism rule has to take precedence for this colour
        // and icon to come out.
        QTest::newRow("baptism wins over confirmation") << "Chrzty i bierzmowania" << QColor(0x10, 0x2C, 0x57) << "water_drop";
        QTest::newRow("intentions") << "Intencje mszalne" << QColor(0xC5, 0xA0, 0x59) << "calendar_month";
        QTest::newRow("communion") << "I Komunia" << QColor(0xC5, 0xA0, 0x59) << "radio_button_unchecked";
        // The fallback shares its colour with baptism, so only the icon tells the two apart.
        QTest::newRow("nothing matches") << "Ogłoszenia" << QColor(0x10, 0x2C, 0x57) << "folder_open";
    }
    void sacramentVisuals()
    {
        QFETCH(QString, name);
        QFETCH(QColor, color);
        QFETCH(QString, icon);
        QCOMPARE(SacramentVisuals::getColor(name), color);
        QCOMPARE(SacramentVisuals::getIcon(name), icon);
    }

    // For communion getIcon() still returns a symbol name while getIconWidget() builds the
    // monogram, so the two are not interchangeable.
    void communionGetsTheMonogramAndBadgesCarryCounts()
    {
        std::unique_ptr<QWidget> ihs(SacramentVisuals::getIconWidget("Pierwsza komunia", 20));
        QVERIFY(qobject_cast<IhsIcon *>(ihs.get()));
        std::unique_ptr<QWidget> drop(SacramentVisuals::getIconWidget("Chrzty", 20));
        QVERIFY(!qobject_cast<IhsIcon *>(drop.get()));
        QCOMPARE(SacramentVisuals::badgeText("Chrzty", 3), QStringLiteral("Chrzty: 3"));
        QCOMPARE(SacramentVisuals::badgeText("Chrzty", std::nullopt), QStringLiteral("Chrzty"));
    }

    void emptyStateButtonNeedsLabelAndAction()
    {
        UiKitWindow w(800, 600);
        // A label without an action makes no button, as a click would have nothing to call.
        auto *noAction = w.show(new EmptyStateView({.icon = "water_drop", .title = "Brak chrztów w kartotece",
                                                    .message = "Zmień kartotekę lub dodaj nowy wpis.", .actionLabel = "Dodaj chrzest"}));
        QVERIFY(!noAction->actionButton());
        int added = 0;
        auto *full = new EmptyStateView({.icon = "water_drop", .title = "Brak chrztów w kartotece", .message = "…",
                                         .actionLabel = "Dodaj chrzest", .onAction = [&] { ++added; }});
        w.show(full);
        QTest::mouseClick(full->actionButton(), Qt::LeftButton);
        QCOMPARE(added, 1);
        auto *mark = new IhsIcon(44);
        // A given iconWidget replaces the named icon, even with "water_drop" set as well, and
        // keeps its own 44 by 44.
        auto *withWidget = w.show(new EmptyStateView({.icon = "water_drop", .iconWidget = mark, .title = "Brak wpisów w Księdze I Komunii", .message = "…"}));
        QVERIFY(!withWidget->iconLabel());
        QCOMPARE(mark->size(), QSize(44, 44));
    }

    void compactBelowSixHundredPixels_data()
    {
        QTest::addColumn<int>("screen");
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("messageWidth");
        // The rows sit on both sides of the limit: 600 itself already gets the full layout.
        QTest::newRow("599") << 599 << 30 << 280;
        QTest::newRow("600") << 600 << 44 << 380;
    }
    void compactBelowSixHundredPixels()
    {
        QFETCH(int, screen);
        QFETCH(int, icon);
        QFETCH(int, messageWidth);
        UiKitWindow w(screen, 600);
        // A message this long fills its label, so the measured width is the layout's limit and not
        // the width of the text.
        auto *view = w.show(new EmptyStateView({.icon = "heart", .title = "Brak ślubów w kartotece",
                                                .message = QString(300, QLatin1Char('x'))}));
        QCOMPARE(view->markIconSize(), icon);
        QCOMPARE(view->messageLabel()->width(), messageWidth);
        auto *loading = w.show(new KartotekaLoadingView(QStringLiteral("Wczytywanie kartoteki chrztów...")));
        QCOMPARE(loading->messageLabel()->text(), QStringLiteral("Prosimy o chwilę cierpliwości, wczytujemy teraz Twoje dane..."));
        QCOMPARE(loading->syncBadgeLabel()->text(), QStringLiteral("Synchronizacja z bazą"));
        QCOMPARE(loading->markBox()->width(), screen < 600 ? 64 : 76);
        auto *placeholder = w.show(new ParishPlaceholder("Oczekiwanie na parafię", "Trwa ładowanie danych Twojej parafii...", "sync"));
        QCOMPARE(placeholder->messageLabel()->width(), screen < 600 ? 280 : 400);
    }

    void entranceRunsOnceAndAgainOnANewKey()
    {
        UiKitWindow w(800, 600, QLocale(QLocale::Polish), true);
        auto *view = w.show(new EmptyStateView({.icon = "heart", .title = "a", .message = "b"}));
        // The entrance counts as run as soon as it has started; the fade is still going on here.
        QVERIFY(view->entrance()->hasRun());
        QVERIFY(view->graphicsEffect()); // fading in
        // The effect has to be removed at the end, not left in place at full opacity. Its absence
        // is how the rest of the slot tells that nothing is playing.
        QTRY_VERIFY_WITH_TIMEOUT(!view->graphicsEffect(), 2000);
        view->titleLabel()->setText(QStringLiteral("nowy tytuł"));
        view->hide();
        view->show();
        QVERIFY(!view->graphicsEffect()); // a rebuild does not replay it
        view->entrance()->restart();
        QVERIFY(view->graphicsEffect());
    }

    void staggeredFrames_data()
    {
        using Step = StaggeredEntrance::Step;
        QTest::addColumn<Step>("step");
        QTest::addColumn<int>("elapsed");
        QTest::addColumn<qreal>("opacity");
        QTest::addColumn<qreal>("offsetY");
        QTest::addColumn<qreal>("scale");
        // Delay, then duration, both in milliseconds; the rise defaults to 4 % of the block's
        // height. At 345 ms, 225 of 450 ms have passed since the delay, which is half; eased, that
        // gives 1 - 0.5 * 0.5 * 0.5 = 0.875, and 4 px * 0.125 leaves an offset of 0.5 px.
        const Step rise{120, 450};
        QTest::newRow("rise, before its delay") << rise << 60 << 0.0 << 4.0 << 1.0;
        QTest::newRow("rise, at its delay") << rise << 120 << 0.0 << 4.0 << 1.0;
        QTest::newRow("rise, half-way eased") << rise << 345 << 0.875 << 0.5 << 1.0;
        QTest::newRow("rise, done") << rise << 570 << 1.0 << 0.0 << 1.0;
        QTest::newRow("rise, long after") << rise << 5000 << 1.0 << 0.0 << 1.0;
        // The third value is the rise, here none, and the fourth the scale to start from.
        const Step grow{180, 450, 0.0, 0.98};
        QTest::newRow("grow, at the start") << grow << 0 << 0.0 << 0.0 << 0.98;
        QTest::newRow("grow, done") << grow << 630 << 1.0 << 0.0 << 1.0;
        QTest::newRow("fade only, half-way") << Step{160, 400, 0.0} << 360 << 0.875 << 0.0 << 1.0;
    }

    void staggeredFrames()
    {
        QFETCH(StaggeredEntrance::Step, step);
        QFETCH(int, elapsed);
        QFETCH(qreal, opacity);
        QFETCH(qreal, offsetY);
        QFETCH(qreal, scale);
        // A block 100 px high: 4 % of it is 4 px.
        const StaggeredEntrance::Frame frame = StaggeredEntrance::frameAt(step, elapsed, 100);
        QCOMPARE(frame.opacity, opacity);
        QCOMPARE(frame.offsetY, offsetY);
        QCOMPARE(frame.scale, scale);
    }

    // Blocks are drawn as the entrance stands, yet never leave their place in the layout, and
    // end as themselves.
    void staggeredEntranceDrawsAndEndsInPlace()
    {
        UiKitWindow w(400, 300, QLocale(QLocale::Polish), true);
        auto *host = new QWidget;
        auto *column = new QVBoxLayout(host);
        QList<QWidget *> blocks;
        for (const QColor colour : {QColor(Qt::red), QColor(Qt::blue)}) {
            auto *block = new QLabel;
            // Without this the label would not fill itself with its palette colour, and the
            // grabbed pixels would show what lies behind it.
            block->setAutoFillBackground(true);
            QPalette palette = block->palette();
            palette.setColor(QPalette::Window, colour);
            block->setPalette(palette);
            block->setFixedHeight(100);
            column->addWidget(block);
            blocks << block;
        }
        auto *entrance = new StaggeredEntrance(host);
        entrance->setBlocks({{blocks[0], {0, 200}}, {blocks[1], {100, 200}}});
        // The latest end counts: the larger of 0 + 200 and 100 + 200 is 300.
        QCOMPARE(entrance->totalMs(), 300);
        QVERIFY(!blocks[0]->graphicsEffect()); // nothing happens before the host shows
        w.show(host);
        QVERIFY(entrance->isRunning());
        // Taken while the entrance runs and compared again after its end: the movement is a matter
        // of drawing and must not reach the layout.
        const QRect first = blocks[0]->geometry(), second = blocks[1]->geometry();

        entrance->seek(0);
        QImage at = host->grab().toImage();
        QVERIFY(at.pixelColor(first.center()) != QColor(Qt::red));
        entrance->seek(200); // the first in place, the second half-way
        at = host->grab().toImage();
        QCOMPARE(at.pixelColor(first.center()), QColor(Qt::red));
        QVERIFY(at.pixelColor(second.center()) != QColor(Qt::blue));

        QTRY_VERIFY_WITH_TIMEOUT(!entrance->isRunning(), 5000);
        for (QWidget *block : blocks)
            QVERIFY(!block->graphicsEffect());
        QCOMPARE(blocks[0]->geometry(), first);
        QCOMPARE(blocks[1]->geometry(), second);
        at = host->grab().toImage();
        QCOMPARE(at.pixelColor(second.center()), QColor(Qt::blue));
        // Shown again later, it does not run again.
        host->hide();
        host->show();
        QVERIFY(!entrance->isRunning());
    }

    void staggeredEntranceStaysStillWithoutAnimations()
    {
        UiKitWindow w(400, 300);
        auto *block = new QLabel(QStringLiteral("blok"));
        auto *entrance = new StaggeredEntrance(block);
        entrance->setBlocks({{block, {0, 200}}});
        w.show(block);
        // With animations off the block has to stand as it is from the first moment, without an
        // effect that could hide it.
        QVERIFY(!entrance->isRunning());
        QVERIFY(!block->graphicsEffect());
    }

    void shimmerRunsWhileShown()
    {
        UiKitWindow w(800, 600, QLocale(QLocale::Polish), true);
        auto *skeleton = new QLabel(QStringLiteral("■■■■■■"));
        auto *shimmer = w.show(new ShimmerLoading(skeleton));
        QVERIFY(shimmer->isRunning());
        const qreal first = shimmer->phase();
        QTRY_VERIFY(shimmer->phase() != first);
    }

    // The busy arc turns while it is on screen and rests while it is hidden (a hidden one
    // would wake the window every frame).
    void busyArcTurnsOnlyWhileShown()
    {
        UiKitWindow w(800, 600, QLocale(QLocale::Polish), true);
        auto *holder = new QWidget;
        auto *busy = new BusyIndicator(24, 2, Qt::black, true, holder);
        auto *spin = busy->findChild<QVariantAnimation *>();
        QVERIFY(spin);
        // Building the arc does not start it; the animation waits until the widget is shown.
        QCOMPARE(spin->state(), QAbstractAnimation::Stopped);
        w.show(holder);
        QCOMPARE(spin->state(), QAbstractAnimation::Running);
        holder->hide();
        // Hiding the parent has to halt the arc just as hiding the arc itself does. The check
        // accepts paused as well as stopped, since neither one causes repaints.
        QVERIFY(spin->state() != QAbstractAnimation::Running);
        holder->show();
        QCOMPARE(spin->state(), QAbstractAnimation::Running);
        busy->hide();
        QVERIFY(spin->state() != QAbstractAnimation::Running);
    }

    void badgeColours()
    {
        const auto success = StatusBadge::colors(BadgeType::success, lightTheme());
        QCOMPARE(success.text, QColor(0x38, 0x8E, 0x3C));
        const auto neutralDark = StatusBadge::colors(BadgeType::neutral, darkTheme());
        // Neutral and error badges take their text colour from the theme passed in, so a change to
        // the theme's muted or error colour carries over to them.
        QCOMPARE(neutralDark.text, darkTheme().colors.muted);
        QCOMPARE(StatusBadge::colors(BadgeType::error, lightTheme()).text, lightTheme().colors.error);
    }
};

SORVIA_TEST(BrandingAndStatesTest)
#include "test_branding_and_states.moc"
