#pragma once

// Table declarations are X-lists: one entry per column,
//     X(field, "sql_name", Kind, Nullability, Default, "constraint or nullptr")
// with Kind one of the db::kind types (Text, SecretText, Integer, Real, Boolean, DateTime,
// ModulesMap, DateTimeList), Nullability NotNull or Nullable, Default one of noDefault,
// constant("sql literal"), expression("sql"), clientUuid, clientNow. One list drives the row
// struct, the companion, the column descriptors, the DDL, the reading, binding, JSON and text
// forms, equality and hash.

#include "data/local/table.h"

#define SORVIA_X_ROW_FIELD(field_, sql_, kind_, null_, dflt_, cons_) ::db::FieldType<::db::kind::kind_, ::db::null_> field_{};
#define SORVIA_X_COMPANION_FIELD(field_, sql_, kind_, null_, dflt_, cons_)                                          \
    ::db::Value<::db::FieldType<::db::kind::kind_, ::db::null_>> field_;
#define SORVIA_X_INDEX(field_, sql_, kind_, null_, dflt_, cons_) field_##Index,
#define SORVIA_X_COLUMN_DEF(field_, sql_, kind_, null_, dflt_, cons_)                                               \
    ::db::makeColumn<::db::kind::kind_, ::db::null_>(#field_, sql_, ::db::dflt_, cons_),
#define SORVIA_X_ROW_MEMBER(field_, sql_, kind_, null_, dflt_, cons_) &RowT::field_,
#define SORVIA_X_COMPANION_MEMBER(field_, sql_, kind_, null_, dflt_, cons_) &CompanionT::field_,
#define SORVIA_X_GETTER(field_, sql_, kind_, null_, dflt_, cons_)                                                   \
    const ::db::Column &field_() const { return column(Traits::field_##Index); }

#define SORVIA_DECLARE_ROW(Row, COLUMNS)                                                                            \
    struct Row {                                                                                                    \
        COLUMNS(SORVIA_X_ROW_FIELD)                                                                                 \
        bool operator==(const Row &) const = default;                                                               \
        /* Field name to JSON value, in column order. */                                                            \
        ::db::JsonObject toJson() const;                                                                            \
        /* The same values keyed by SQL column name: the form of outgoing records. */                               \
        ::db::JsonObject toPayloadJson() const;                                                                     \
        /* SQL name to SQL value of every field that is not null. */                                                \
        ::db::ColumnValues toColumnValues() const;                                                                  \
        ::db::ColumnValues toColumns() const { return toColumnValues(); }                                           \
        QString toString() const;                                                                                   \
    };                                                                                                              \
    size_t qHash(const Row &row, size_t seed = 0);

#define SORVIA_DECLARE_COMPANION(Companion, COLUMNS)                                                                \
    struct Companion {                                                                                              \
        COLUMNS(SORVIA_X_COMPANION_FIELD)                                                                           \
        ::db::Value<qint64> rowid;                                                                                  \
        bool operator==(const Companion &) const = default;                                                         \
        /* The required columns as plain values, in column order; everything else absent. */                       \
        template <typename... A>                                                                                    \
        static Companion insert(A &&...required);                                                                   \
        /* A copy in which every present value of `changes` replaces this one's. */                                 \
        Companion copyWith(const Companion &changes) const;                                                         \
        /* SQL name to SQL value of every present value (a present null as NULL), then rowid. */                    \
        ::db::ColumnValues toColumnValues() const;                                                                  \
        ::db::ColumnValues toColumns() const { return toColumnValues(); }                                           \
        QString toString() const;                                                                                   \
    };

#define SORVIA_DECLARE_TRAITS_BODY(Row, sqlName, companionName, COLUMNS, PK)                                          \
    using RowT = Row;                                                                                                  \
    using RowType = Row;                                                                                            \
    enum Index : int { COLUMNS(SORVIA_X_INDEX) columnCount };                                                       \
    static constexpr ::db::ColumnDef columns[] = {COLUMNS(SORVIA_X_COLUMN_DEF)};                                    \
    static constexpr ::db::TableDef def = ::db::makeTableDef(sqlName, #Row, companionName, columns, PK##Index);     \
    static constexpr auto rowMembers = std::tuple{COLUMNS(SORVIA_X_ROW_MEMBER)};                                    \
    static_assert(columnCount < 63, "a table has at most 62 columns");

#define SORVIA_DECLARE_TABLE_CLASS(TableClass, Row, COLUMNS)                                                        \
    class TableClass : public ::db::Table<Row> {                                                                    \
    public:                                                                                                         \
        explicit TableClass(const ::db::AppDatabase *database = nullptr, const QString &alias = {})                 \
            : Table(database, alias)                                                                                \
        {                                                                                                           \
        }                                                                                                           \
        TableClass withAlias(const QString &alias) const { return TableClass(database(), alias); }                  \
        TableClass createAlias(const QString &alias) const { return withAlias(alias); }                             \
        COLUMNS(SORVIA_X_GETTER)                                                                                    \
    };

// A table with a companion. PK is the field of the primary key.
#define SORVIA_DECLARE_TABLE(Row, Companion, TableClass, sqlName, COLUMNS, PK)                                      \
    SORVIA_DECLARE_ROW(Row, COLUMNS)                                                                                \
    SORVIA_DECLARE_COMPANION(Companion, COLUMNS)                                                                    \
    template <>                                                                                                     \
    struct TableTraits<Row> {                                                                                         \
        using CompanionT = Companion;                                                                                        \
        using CompanionType = Companion;                                                                            \
        SORVIA_DECLARE_TRAITS_BODY(Row, sqlName, #Companion, COLUMNS, PK)                                             \
        static constexpr auto companionMembers = std::tuple{COLUMNS(SORVIA_X_COMPANION_MEMBER)};                    \
    };                                                                                                              \
    template <typename... A>                                                                                        \
    Companion Companion::insert(A &&...required)                                                                    \
    {                                                                                                               \
        return ::db::detail::makeInsertCompanion<Row>(std::forward<A>(required)...);                                \
    }                                                                                                               \
    extern template class Table<Row>;                                                                               \
    extern template class RowSource<Row>;                                                                           \
    extern template class RowColumnsSource<Row>;                                                                    \
    extern template class CompanionSource<Row>;                                                                     \
    SORVIA_DECLARE_TABLE_CLASS(TableClass, Row, COLUMNS)

// A table written only through row objects and raw column maps.
#define SORVIA_DECLARE_TABLE_WITHOUT_COMPANION(Row, TableClass, sqlName, COLUMNS, PK)                               \
    SORVIA_DECLARE_ROW(Row, COLUMNS)                                                                                \
    template <>                                                                                                     \
    struct TableTraits<Row> {                                                                                         \
        using CompanionType = void;                                                                                 \
        SORVIA_DECLARE_TRAITS_BODY(Row, sqlName, nullptr, COLUMNS, PK)                                                \
    };                                                                                                              \
    extern template class Table<Row>;                                                                               \
    extern template class RowSource<Row>;                                                                           \
    extern template class RowColumnsSource<Row>;                                                                    \
    SORVIA_DECLARE_TABLE_CLASS(TableClass, Row, COLUMNS)

// In the table's .cpp file (which includes table_impl.h).
#define SORVIA_DEFINE_ROW(Row)                                                                                      \
    template class Table<Row>;                                                                                      \
    template class RowSource<Row>;                                                                                  \
    template class RowColumnsSource<Row>;                                                                           \
    ::db::JsonObject Row::toJson() const { return ::db::detail::rowToJson(*this); }                                 \
    ::db::JsonObject Row::toPayloadJson() const { return ::db::detail::rowToJson(*this, true); }                    \
    ::db::ColumnValues Row::toColumnValues() const { return ::db::detail::rowToColumnValues(*this); }               \
    QString Row::toString() const { return ::db::detail::rowToString(*this); }                                      \
    size_t qHash(const Row &row, size_t seed) { return ::db::detail::rowHash(row, seed); }

#define SORVIA_DEFINE_TABLE(Row, Companion)                                                                         \
    SORVIA_DEFINE_ROW(Row)                                                                                          \
    template class CompanionSource<Row>;                                                                            \
    Companion Companion::copyWith(const Companion &changes) const                                                   \
    {                                                                                                               \
        return ::db::detail::companionCopyWith<Row>(*this, changes);                                                \
    }                                                                                                               \
    ::db::ColumnValues Companion::toColumnValues() const { return ::db::detail::companionToColumnValues<Row>(*this); } \
    QString Companion::toString() const { return ::db::detail::companionToString<Row>(*this); }
