#pragma once

#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace families {

// The card file's dialogs: a scrolling form inside a frame without margins.
inline QWidget *scrolledForm(QWidget *form)
{
    auto *scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(form);
    auto *content = new QWidget;
    auto *outer = new QVBoxLayout(content);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);
    return content;
}

// "Anuluj" and the filled confirm button of a card file dialog.
struct FamilyDialogButtons {
    QPushButton *cancel;
    QPushButton *save;

    static FamilyDialogButtons make(const QString &saveText)
    {
        FamilyDialogButtons b;
        b.cancel = new QPushButton(QStringLiteral("Anuluj"));
        b.cancel->setObjectName(QStringLiteral("cancelButton"));
        b.cancel->setProperty("variant", QStringLiteral("text"));
        b.save = new QPushButton(saveText);
        b.save->setObjectName(QStringLiteral("saveButton"));
        b.save->setProperty("variant", QStringLiteral("filled"));
        return b;
    }
};

} // namespace families
