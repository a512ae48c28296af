#pragma once

#include "base/providers/provider_container.h"
#include "features/superadmin/data/superadmin_service.h"

#include <QFuture>
#include <QJsonObject>
#include <QMap>
#include <QWidget>

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace console {
class BusyPushButton;
}

// Edits a parish's master data on the backend: name, code, diocese, deanery, address,
// contacts, pastor and bank account.
class ParishDetailsEditor : public QWidget {
    Q_OBJECT
public:
    // The keys of the text fields, in the order of the form.
    static const QStringList &fieldKeys();

    ParishDetailsEditor(ProviderContainer &container, const SuperadminParishOverview &parish,
                        const std::optional<QJsonObject> &configuration, QWidget *parent = nullptr);

    static QFuture<std::optional<bool>> show(QWidget *context, ProviderContainer &container,
                                             const SuperadminParishOverview &parish,
                                             const std::optional<QJsonObject> &configuration);

    QLineEdit *field(const QString &key) const { return m_fields.value(key); }
    QComboBox *dioceseBox() const { return m_diocese; }
    std::optional<QString> chosenDiocese() const { return m_chosenDiocese; }
    console::BusyPushButton *saveButton() const { return m_save; }
    QPushButton *cancelButton() const { return m_cancel; }
    QLabel *errorBox() const { return m_error; }
    // What a save sends besides the id and the name.
    ParishDetailsEdit edit() const;
    void save();

private:
    ProviderContainer &m_container;
    QString m_parishId;
    QMap<QString, QLineEdit *> m_fields;
    QMap<QString, bool> m_heldValue; // the field was filled when the editor opened
    QComboBox *m_diocese;
    std::optional<QString> m_chosenDiocese;
    bool m_saving = false;
    QLabel *m_error;
    QPushButton *m_cancel;
    console::BusyPushButton *m_save;
};
