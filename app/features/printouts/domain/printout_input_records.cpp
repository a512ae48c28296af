#include "features/printouts/domain/printout_input_records.h"

#include <QHashFunctions>

#include <stdexcept>

namespace {

QString shown(const std::optional<QDate> &d) { return d ? d->toString(Qt::ISODate) : QStringLiteral("null"); }
QString shown(const std::optional<QString> &s) { return s ? *s : QStringLiteral("null"); }

template <typename Data>
QString commonFields(const Data &d)
{
    return QStringLiteral(", fromDate: ") + shown(d.fromDate) + QStringLiteral(", toDate: ") + shown(d.toDate) +
           QStringLiteral(", searchQuery: ") + shown(d.searchQuery) + QStringLiteral(", parishName: ") + d.parishName;
}

size_t hashDate(const std::optional<QDate> &d, size_t seed) { return d ? qHash(d->toJulianDay(), seed) : seed; }
size_t hashText(const std::optional<QString> &s, size_t seed) { return s ? qHash(*s, seed) : seed; }

template <typename Data>
size_t hashCommon(const Data &d, const void *list, size_t seed)
{
    seed = qHash(reinterpret_cast<quintptr>(list), seed);
    seed = hashDate(d.fromDate, seed);
    seed = hashDate(d.toDate, seed);
    seed = hashText(d.searchQuery, seed);
    seed = qHashMulti(seed, d.parishName, d.parishAddress);
    seed = hashText(d.parishPhone, seed);
    return hashText(d.parishEmail, seed);
}

} // namespace

QString BaptismsListData::toString() const
{
    return QStringLiteral("BaptismsListData(baptisms: %1").arg(baptisms->size()) + commonFields(*this) +
           QStringLiteral(", diocese: ") + shown(diocese) + QLatin1Char(')');
}

QString ConfirmationsListData::toString() const
{
    return QStringLiteral("ConfirmationsListData(confirmations: %1").arg(confirmations->size()) + commonFields(*this) +
           QStringLiteral(", diocese: ") + shown(diocese) + QLatin1Char(')');
}

QString MarriagesListData::toString() const
{
    return QStringLiteral("MarriagesListData(marriages: %1").arg(marriages->size()) + commonFields(*this) +
           QStringLiteral(", diocese: ") + shown(diocese) + QLatin1Char(')');
}

QString FuneralsListData::toString() const
{
    return QStringLiteral("FuneralsListData(funerals: %1").arg(funerals->size()) + commonFields(*this) + QLatin1Char(')');
}

size_t qHash(const BaptismsListData &d, size_t seed) { return hashText(d.diocese, hashCommon(d, d.baptisms.get(), seed)); }
size_t qHash(const ConfirmationsListData &d, size_t seed)
{
    return hashText(d.diocese, hashCommon(d, d.confirmations.get(), seed));
}
size_t qHash(const MarriagesListData &d, size_t seed) { return hashText(d.diocese, hashCommon(d, d.marriages.get(), seed)); }
size_t qHash(const FuneralsListData &d, size_t seed) { return hashCommon(d, d.funerals.get(), seed); }

namespace printout_rules {

QColor hexToColor(const QString &text)
{
    QString hex = text;
    hex.remove(QLatin1Char('#'));
    if (hex.size() != 6)
        return QColor(Qt::black);
    int parts[3];
    for (int i = 0; i < 3; ++i) {
        bool ok = false;
        parts[i] = hex.mid(i * 2, 2).toInt(&ok, 16);
        // toInt accepts a sign or blanks; a colour pair is two hexadecimal digits.
        const QString pair = hex.mid(i * 2, 2);
        const auto isHex = [](QChar ch) { return ch.isDigit() || (ch.toLower() >= u'a' && ch.toLower() <= u'f'); };
        if (!ok || !isHex(pair[0]) || !isHex(pair[1]))
            throw std::invalid_argument(QStringLiteral("Nieprawidłowy kolor: %1").arg(text).toStdString());
    }
    return QColor::fromRgbF(parts[0] / 255.0, parts[1] / 255.0, parts[2] / 255.0);
}

QString formatDate(const QDate &date)
{
    return QStringLiteral("%1.%2.%3")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(date.month(), 2, 10, QLatin1Char('0'))
        .arg(date.year());
}

QString formatDate(const db::DateTime &date) { return formatDate(date.toQDateTime().date()); }

} // namespace printout_rules
