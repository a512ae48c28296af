#pragma once

#include "base/providers/provider_container.h"
#include "features/parish_setup/domain/entities/priest.h"

#include <QFuture>
#include <QWidget>

#include <optional>

class QLabel;
class QLineEdit;
class QStackedWidget;
class QVBoxLayout;
class LiquidHoverExpandButton;

// The pastor (the main priest) and the other priests of the parish. Each change is stored at
// once through the priest list; nothing waits for the wizard's save.
class PriestsStep : public QWidget {
    Q_OBJECT
public:
    explicit PriestsStep(ProviderContainer &container, QWidget *parent = nullptr);

    // "Zapisz proboszcza": checks the three fields and stores them as the main priest.
    void saveMainPriest();
    // "Dodaj księdza": the form for a new priest; the answer is added to the list.
    QFuture<void> addPriest();

    QLineEdit *firstNameField() const { return m_firstName; }
    QLineEdit *lastNameField() const { return m_lastName; }
    QLineEdit *titleField() const { return m_title; }
    LiquidHoverExpandButton *saveMainButton() const { return m_saveMain; }
    LiquidHoverExpandButton *addButton() const { return m_add; }
    QLabel *noParishBanner() const { return m_noParish; }
    QWidget *otherPriestsArea() const { return m_others; }
    // Whether the pastor's fields stand in one row.
    bool fieldsInOneRow() const { return m_fieldsInRow; }

    // The main priest of the list, else a placeholder for the parish.
    static Priest mainPriestOf(const QList<Priest> &priests, const QString &parishId);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void rebuild();
    void rebuildOtherPriests();
    std::optional<QString> parishId() const;
    void arrangeFields();

    ProviderContainer &m_container;
    QStackedWidget *m_pages;
    QLabel *m_stateError;
    QLineEdit *m_firstName;
    QLineEdit *m_lastName;
    QLineEdit *m_title;
    QWidget *m_fieldsBox;
    bool m_fieldsInRow = false;
    QLabel *m_noParish;
    LiquidHoverExpandButton *m_saveMain = nullptr;
    LiquidHoverExpandButton *m_add = nullptr;
    QWidget *m_others;
    QVBoxLayout *m_othersLayout;
    std::optional<QString> m_copiedMainId;
};
