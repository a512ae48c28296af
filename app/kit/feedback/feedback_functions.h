#pragma once

#include "base/providers/provider_container.h"

#include <QFuture>
#include <QString>

#include <functional>
#include <optional>

class QWidget;
struct ImportStats;

// The standard toasts of imports, exports and simple confirmations. All of them stay
// silent in test mode and under the test runner; a null context means the view is gone.

void showImportSummary(QWidget *context, ProviderContainer &ref, const QString &entityLabel, const ImportStats &stats);
// Completes when the dialog is closed, or at once when nothing is shown.
QFuture<void> showImportErrorDialog(QWidget *context, ProviderContainer &ref, const QString &entityLabel,
                                    const QString &error, const std::function<void()> &onDownloadTemplate);
void showExportSuccess(QWidget *context, ProviderContainer &ref, const QString &entityLabel, const QString &path,
                       std::optional<int> count = std::nullopt);
void showExportError(QWidget *context, ProviderContainer &ref, const QString &entityLabel, const QString &error);
void showInfoSuccess(QWidget *context, ProviderContainer &ref, const QString &message);
void showInfoError(QWidget *context, ProviderContainer &ref, const QString &message);
void showWarning(QWidget *context, ProviderContainer &ref, const QString &message);
