/*
 * Drives the parents' connection dropdown as a user would and checks what comes back through the
 * callback, the field's value and the shared form errors. The field and the error notifier meet
 * only through the ProviderContainer, so a test must hand the same container to both.
 */
#include "base/providers/provider_container.h"
#include "core/validation/form_error_notifier.h"
#include "features/baptisms/presentation/widgets/validated_dropdown_field.h"
#include "support/registry.h"

#include <QComboBox>
#include <QTest>

class ValidatedDropdownFieldTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void dropdownChoiceClearsItsErrorAfterTheCallback()
    {
        ProviderContainer c;
        auto &errors = formErrorProvider(c);
        errors.setFieldError("parentsConnection", "Wybierz rodzaj związku");
        bool errorSeenInCallback = false;
        ValidatedDropdownField field(c, std::nullopt, {}, [&](std::optional<ParentsConnectionType>) {
            // Reading the error from inside the callback fixes the order: the callback runs while
            // the error still stands, and the clearing follows.
            errorSeenInCallback = errors.state().getFieldError("parentsConnection").has_value();
        });
        QVERIFY(!field.value());
        field.comboBox()->setCurrentIndex(0);
        // setCurrentIndex alone does not emit activated, which Qt keeps for a user's choice, so
        // the test emits it itself.
        Q_EMIT field.comboBox()->activated(0);
        QVERIFY(errorSeenInCallback);
        QVERIFY(errors.state().fieldErrors.isEmpty());
    }

    void dropdownOffersItsOwnOrder()
    {
        ProviderContainer c;
        std::optional<ParentsConnectionType> chosen;
        ValidatedDropdownField field(c, ParentsConnectionType::married, {},
                                     [&](std::optional<ParentsConnectionType> v) { chosen = v; });
        QComboBox *combo = field.comboBox();
        QStringList labels;
        for (int i = 0; i < combo->count(); ++i)
            labels << combo->itemText(i);
        QCOMPARE(labels, (QStringList{"Małżeństwo katolickie", "Małżeństwo", "Związek niesakramentalny", "Bez ślubu",
                                      "Inne"}));
        QCOMPARE(field.value(), ParentsConnectionType::married);
        combo->setCurrentIndex(3);
        Q_EMIT combo->activated(3);
        QCOMPARE(chosen, ParentsConnectionType::noMarriage);
        // A name that is not known falls back to married instead of failing.
        QCOMPARE(parentsConnectionTypeFromName("unknown"), ParentsConnectionType::married);
    }
};
SORVIA_TEST(ValidatedDropdownFieldTest)

#include "test_validated_dropdown_field.moc"
