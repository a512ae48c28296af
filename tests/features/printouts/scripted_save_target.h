/*
 * Stands in for the save dialog, the documents folder and the clock, so that saving a PDF can be
 * tested without a user.
 */
#pragma once

#include "features/printouts/presentation/notifiers/pdf_generator_notifier.h"

#include <QTemporaryDir>


inline const QDateTime fixedNow(QDate(2025, 3, 7), QTime(14, 15, 0));

// A save target whose dialog answers as scripted and whose documents folder may fail.
struct ScriptedTarget {
    // The answer is read when the dialog is asked, so a test may change it after calling target().
    enum class Dialog { path, cancel, fail };
    Dialog dialog = Dialog::path;
    bool documentsFail = false;
    int documentsAsked = 0;
    QTemporaryDir chosen, documents;
    QString suggested;

    PdfSaveTarget target()
    {
        // The callbacks capture `this`, so this object must outlive the target and stay in place.
        PdfSaveTarget t;
        t.askSavePath = [this](const QString &name) -> std::optional<QString> {
            // Noted before the answer is chosen, so the suggested name is known even after a
            // cancel or a failure.
            suggested = name;
            if (dialog == Dialog::fail)
                throw std::runtime_error("dialog broke");
            if (dialog == Dialog::cancel)
                return std::nullopt;
            return chosen.filePath(name);
        };
        t.documentsFolder = [this] {
            ++documentsAsked;
            if (documentsFail)
                return QStringLiteral("/nonexistent-folder/for/pdf");
            return documents.path();
        };
        t.now = [] { return fixedNow; };
        return t;
    }
};

