#pragma once

#include <QString>

// The parents' union as the baptism register records it.
enum class ParentsConnectionType { catholicMarriage, nonCatholicMarriage, noMarriage, married, other };

// The value's name as stored ("catholicMarriage" …).
QString parentsConnectionTypeName(ParentsConnectionType type);
// Reads a stored name back; any other text reads as married.
ParentsConnectionType parentsConnectionTypeFromName(const QString &name);
// The Polish label of the value.
QString parentsConnectionTypeLabel(ParentsConnectionType type);
