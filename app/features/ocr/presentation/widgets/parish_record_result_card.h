#pragma once

#include "features/ocr/data/models/ocr_models.h"

#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;
class QVBoxLayout;

// One scan's answer, entry by entry, with the choice to accept one entry or all of them.
class ParishRecordResultCard : public QWidget {
    Q_OBJECT
public:
    using OnAdd = std::function<void(const ParishRecordDto &)>;
    using OnAddAll = std::function<void(const QList<ParishRecordDto> &)>;
    // `onAnnounce` shows a short transient message (the CSV shortcut only announces it).
    ParishRecordResultCard(ProcessParishRecordResponseDto response, OnAdd onAdd, OnAddAll onAddAll,
                           std::function<void(const QString &)> onAnnounce = {}, QWidget *parent = nullptr);

    int currentIndex() const { return m_index; }
    void setCurrentIndex(int index);
    bool isRawTextShown() const { return m_rawShown; }

    // "Pewność 90% · Wysoka" and its colour.
    static QString confidenceLabel(double confidence);
    static QString chipLabel(const ParishRecordDto &entry, int position);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void rebuildEntry();
    void addCurrent();

    ProcessParishRecordResponseDto m_response;
    OnAdd m_onAdd;
    OnAddAll m_onAddAll;
    std::function<void(const QString &)> m_onAnnounce;
    int m_index = 0;
    bool m_rawShown = false;
    QList<QPushButton *> m_chips;
    QWidget *m_entryPanel = nullptr;
    QWidget *m_rawPanel = nullptr;
    QPushButton *m_rawToggle = nullptr;
    QPushButton *m_addButton = nullptr;
};
