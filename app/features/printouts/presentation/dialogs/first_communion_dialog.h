#pragma once

#include "base/providers/provider_container.h"
#include "features/baptisms/domain/entities/baptism.h"
#include "features/first_communions/presentation/printouts/first_communion_printouts.h"

#include <QDate>
#include <QFuture>
#include <QWidget>

#include <optional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QToolButton;

// The data of a first communion memento typed in, or taken over from a baptism, when there
// is no first communion entry to print from.
class FirstCommunionDialog : public QWidget {
    Q_OBJECT
public:
    explicit FirstCommunionDialog(ProviderContainer &container, QWidget *parent = nullptr);

    // Opens the dialog (a tap outside dismisses it); the data, nothing when closed.
    static QFuture<std::optional<first_communions::FirstCommunionData>> show(ProviderContainer &container, QWidget *context);

    struct PickerRange {
        QDate initial;
        QDate first;
        QDate last;
    };
    static PickerRange communionPicker(const QDate &communion);
    // Without a baptism date: 1 May nine years before the communion, kept within the range.
    static PickerRange baptismPicker(const std::optional<QDate> &baptism, const QDate &communion, const QDate &today);

    void setCommunionDate(const QDate &date);
    void setBaptismDate(const std::optional<QDate> &date);
    void setFromRegister(bool on);
    void chooseBaptism(const baptisms::Baptism &b);
    // Validates; closes with the data when both required fields are filled.
    bool generate();

    QLineEdit *nameField() const { return m_name; }
    QLineEdit *parishField() const { return m_parish; }
    QLineEdit *celebrantField() const { return m_celebrant; }
    QLineEdit *placeField() const { return m_place; }
    QPushButton *communionButton() const { return m_communionButton; }
    QPushButton *baptismButton() const { return m_baptismButton; }
    QToolButton *clearBaptismButton() const { return m_clearBaptism; }
    QLabel *nameError() const { return m_nameError; }
    QLabel *parishError() const { return m_parishError; }
    QCheckBox *registerSwitch() const { return m_switch; }
    QWidget *chooserArea() const { return m_chooser; }
    QComboBox *baptismCombo() const { return m_combo; }
    QLabel *chooserError() const { return m_chooserError; }
    bool chooserLoading() const;
    std::optional<first_communions::FirstCommunionData> data() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void refreshDates();
    void loadBaptisms();
    void openPicker(QPushButton *anchor, const PickerRange &range, std::function<void(const QDate &)> chosen);

    ProviderContainer &m_container;
    QDate m_communion;
    std::optional<QDate> m_baptism;
    QList<baptisms::Baptism> m_baptisms;
    QLineEdit *m_name;
    QLineEdit *m_parish;
    QLineEdit *m_celebrant;
    QLineEdit *m_place;
    QPushButton *m_communionButton;
    QPushButton *m_baptismButton;
    QToolButton *m_clearBaptism;
    QLabel *m_nameError;
    QLabel *m_parishError;
    QCheckBox *m_switch;
    QWidget *m_chooser;
    QStackedWidget *m_chooserStates;
    QComboBox *m_combo;
    QLabel *m_chooserError;
    quint64 m_loads = 0;
};
