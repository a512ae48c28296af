#pragma once

#include <QFuture>

#include <functional>

class QWidget;
class RecordPreviewModal;

// Shows a register's record card over the context; its edit action closes the card before
// it runs the opener's edit.
QFuture<void> showRecordPreview(QWidget *context, const std::function<RecordPreviewModal *(std::function<void()>)> &build,
                                std::function<void()> onEdit);
