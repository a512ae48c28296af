/*
 * Checks how the receipt dialog validates its fields, builds the receipt data and passes the
 * result on to the PDF notifier. Each test puts its own generator in place with setGenerator()
 * before calling generateAndPreview(), so no real PDF is made and the arguments can be inspected.
 * After a successful run the notifier can call the generator again for another language, while
 * blank fields stop the run before the generator and an exception from it leaves the dialog open.
 */
#include "features/intentions/presentation/dialogs/print_intention_receipt_dialog.h"
#include "features/printouts/presentation/notifiers/pdf_generator_notifier.h"
#include "../presentation/intention_parish.h"
#include "support/registry.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>

using namespace intentions;

class TestPrintReceiptDialog : public QObject {
    Q_OBJECT
private slots:
    void blankFieldsAskForThemAndMakeNothing()
    {
        IntentionParish p;
        PrintIntentionReceiptDialog d(p.c);
        int calls = 0;
        d.setGenerator([&](const ParishConfiguration &, const IntentionReceiptData &, const QString &) {
            ++calls;
            return QtFuture::makeReadyFuture(QByteArray("%PDF"));
        });
        // Blanks alone count as no donor, so the text has to be trimmed before it is checked; the
        // content field is left untouched to cover the plain empty case.
        d.donorField()->setText(QStringLiteral("   "));
        awaitFuture(d.generateAndPreview());
        QCOMPARE(calls, 0);
        // isHidden() reports only an explicit hide, whereas isVisible() would be false for a label
        // in a dialog that is not on screen.
        QVERIFY(!d.donorError()->isHidden());
        QCOMPARE(d.donorError()->text(), QStringLiteral("Wpisz zamawiającego"));
        QCOMPARE(d.contentError()->text(), QStringLiteral("Wpisz treść intencji"));
        QVERIFY(!d.contentError()->isHidden());
    }

    void handsTheReceiptToTheHolderWithItsLanguageSwitch()
    {
        IntentionParish p;
        PrintIntentionReceiptDialog d(p.c);
        QList<std::pair<IntentionReceiptData, QString>> calls;
        d.setGenerator([&](const ParishConfiguration &parish, const IntentionReceiptData &data, const QString &language) {
            calls.append({data, language});
            // The language and parish name go into the bytes, so the stored result itself shows
            // which arguments produced it.
            return QtFuture::makeReadyFuture(QByteArray("%PDF-") + language.toLatin1() + parish.name.toUtf8());
        });
        d.setSeriesType(IntentionSeriesType::supplicatory);
        d.setFrequency(ScheduleFrequency::weekdays);
        // This is a Saturday. The second date expected below is Monday the 19th, so Sunday the
        // 18th is left out of the series.
        d.setStartDate(QDate(2026, 10, 17));
        // An hour without minutes is accepted: "18" becomes 18:00 in the dates.
        d.hourField()->setText(QStringLiteral("18"));
        d.donorField()->setText(QStringLiteral(" Jan Nowak "));
        d.contentField()->setPlainText(QStringLiteral(" O zdrowie "));
        // The decimal comma must be understood: "150,50" becomes 150.5.
        d.stipendField()->setText(QStringLiteral("150,50"));
        awaitFuture(d.generateAndPreview());
        QCOMPARE(calls.size(), 1);
        const IntentionReceiptData &data = calls[0].first;
        QCOMPARE(data.donor, QStringLiteral("Jan Nowak"));
        QCOMPARE(data.content, QStringLiteral("O zdrowie"));
        QCOMPARE(data.stipend, std::optional<double>(150.5));
        QCOMPARE(data.dates.size(), 7);
        QCOMPARE(data.dates[1], QDateTime(QDate(2026, 10, 19), QTime(18, 0)));
        QVERIFY(d.wasClosed());

        auto &holder = pdfGeneratorNotifierProvider(p.c);
        QCOMPARE(holder.state().title, std::optional<QString>(QStringLiteral("Potwierdzenie Mszy Suplikacyjnych")));
        QCOMPARE(holder.state().subtitle, std::optional<QString>(QStringLiteral("Jan Nowak")));
        QVERIFY(holder.state().isSacramentDocument);
        // The dialog has already closed, yet the language switch runs the generator a second time
        // and replaces the bytes held by the notifier.
        awaitFuture(holder.setDocumentLanguage(QStringLiteral("la")));
        QCOMPARE(calls.size(), 2);
        QCOMPARE(calls[1].second, QStringLiteral("la"));
        QCOMPARE(calls[1].first, data);
        QCOMPARE(holder.state().pdfBytes.value(), QByteArray("%PDF-la") + QByteArray("Parafia św. Anny"));

        // An empty offering is absent, not zero.
        d.stipendField()->clear();
        awaitFuture(d.generateAndPreview());
        QCOMPARE(calls.last().first.stipend, std::nullopt);
    }

    void aFailingGeneratorKeepsTheDialogOpen()
    {
        IntentionParish p;
        PrintIntentionReceiptDialog d(p.c);
        // The return type is spelled out because the body only throws: it would otherwise be
        // deduced as void and not fit the generator's signature.
        d.setGenerator([](const ParishConfiguration &, const IntentionReceiptData &, const QString &) -> QFuture<QByteArray> {
            throw std::runtime_error("brak czcionki");
        });
        // Both required fields are filled, or validation would end the run before the generator
        // could throw.
        d.donorField()->setText(QStringLiteral("Jan"));
        d.contentField()->setPlainText(QStringLiteral("Za parafian"));
        awaitFuture(d.generateAndPreview());
        QCOMPARE(p.snack(), std::optional<QString>(QStringLiteral("Błąd generowania PDF: brak czcionki")));
        QVERIFY(!d.wasClosed());
        QVERIFY(!d.isGenerating());
        QVERIFY(d.generateButton()->isEnabled());
    }
};

SORVIA_TEST(TestPrintReceiptDialog)
#include "test_print_receipt_dialog.moc"
