#include "core/services/undo_redo_service.h"

void UndoRedoService::showUndoSnackBar(const QString &message)
{
    // The action does not wait for the undo to finish.
    m_toast.showUndo(message, [this] { undo(); });
}
