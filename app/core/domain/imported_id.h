#pragma once

#include <QString>

// The id an imported record takes in the importing parish. A record of the file's own parish
// (or of a file that names none) keeps its id, so a parish's re-import of its export finds its
// records. A record that the file gives to another parish is that parish's record: written
// under its id it would be refused by the backend, or overwrite the other parish's act. It
// gets an id of its own in the importing parish, made from both parishes and the file's id, so
// that importing the same file again finds what the first import made.
QString importedIdInParish(const QString &fileId, const QString &fileParishId, const QString &parishId);
