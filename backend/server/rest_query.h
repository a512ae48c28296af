#pragma once

#include <QString>
#include <QStringList>
#include <expected>
#include <vector>

// The read grammar of the REST protocol, parsed without looking at any table. Names stay
// names: the service checks every one against the catalogue before any SQL is built.

struct SelectNode {
    bool star = false;
    QString column;
    // An embedded relation "name(...)" with its own items.
    QString relation;
    std::vector<SelectNode> children;
};

struct FilterNode {
    enum class Kind { Leaf, And, Or };
    Kind kind = Kind::Leaf;
    bool negated = false;
    QString column;
    QString op;
    QString value;
    QStringList values; // for "in"
    std::vector<FilterNode> children;
};

struct OrderTerm {
    enum class Nulls { Default, First, Last };
    QString column;
    bool descending = false;
    Nulls nulls = Nulls::Default;
};

struct QueryParseError {
    QString message;
    QString details;
};

namespace rest_query {
// Longer select lists than any client sends are refused before parsing.
constexpr qsizetype kMaxSelectLength = 4096;
std::expected<std::vector<SelectNode>, QueryParseError> parseSelect(const QString &text);
// "col=op.value" / "col=not.op.value".
std::expected<FilterNode, QueryParseError> parseColumnFilter(const QString &column, const QString &expression);
// "or=(…)", "and=(…)", "not.or=(…)", "not.and=(…)".
std::expected<FilterNode, QueryParseError> parseLogicFilter(const QString &key, const QString &expression);
std::expected<std::vector<OrderTerm>, QueryParseError> parseOrder(const QString &text);
// A like pattern of the protocol ("*" any text) in the form SQL LIKE reads.
QString likePattern(const QString &pattern);
bool isLogicKey(const QString &key);
} // namespace rest_query
