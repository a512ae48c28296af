/*
 * Builds the five topic tabs of the statistics screen from one set of analytics data. Each tab
 * function follows the same path: a bar of links on top, charts wrapped in panels, panels placed
 * in rows, and everything stacked by tab(). The figures are read while the widgets are made and
 * nothing here listens for changes, so new data or another width needs a newly built tab. The flag
 * `wide` puts panels side by side and chooses longer captions. Helpers create widgets without a
 * parent, and the layout they are added to gives them one.
 */
#include "features/analytics/presentation/widgets/analytics_topic_tabs.h"

#include "kit/theme/icon_view.h"
#include "base/utils/fixed_decimal.h"
#include "kit/widgets/app_dialog.h"
#include "kit/widgets/elided_label.h"
#include "kit/widgets/glass_container.h"

#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QVBoxLayout>

using namespace Qt::Literals::StringLiterals;
using namespace analytics_ui;

namespace analytics_tabs {

namespace {

QString n(qint64 v) { return QString::number(v); }
QString whole(double v) { return fixedDecimal(v, 0); }

// Two section colours beside the shared palette. Being initialised once, they do not follow the
// theme.
const QColor blue(0x2D, 0x55, 0x8F);
const QColor greyBlue(0x47, 0x55, 0x69);

// The layout belongs to the new widget, so adding the link bar and the rows makes it their parent
// and they are deleted with it. The name lets the finished tab be found among other widgets.
QWidget *tab(const QString &name, QWidget *links, const QList<QWidget *> &rows)
{
    auto *w = new QWidget;
    w->setObjectName(name);
    auto *l = new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(12);
    l->addWidget(links);
    for (QWidget *row : rows)
        l->addWidget(row);
    return w;
}

// Gives the charts a common height unless a caller chooses another. Panels that share a row should
// get the same height, as the two with 270 in offeringsTab() do.
QWidget *panel(const QString &title, const QString &subtitle, QWidget *chart, const QColor &accent, int height = 290)
{
    return new AnalyticsChartContainer(title, subtitle, chart, height, accent);
}

// `centre` is passed on as it is. The sacrament donuts give none, while the other tabs supply a
// total already formatted as text.
QWidget *donut(const QList<PieSectionItem> &sections, std::optional<QString> centre, const QString &label)
{
    return new LuxuryPieDonutChart(sections, std::move(centre), label);
}

// Sections read from a map; a missing key reads 0.
template <typename V>
PieSectionItem from(const OrderedMap<V> &map, const QString &label, const QString &key, const QColor &colour)
{
    // Label and key are separate because the shown wording may differ from the text the map is
    // filled with. The key must match exactly: a changed letter or dash finds nothing and the
    // section becomes 0. The conversion lets counts and money amounts share this function.
    return PieSectionItem{label, double(valueOf(map, key, V())), colour};
}

QWidget *metricBadge(const QColor &colour, const QString &icon, const QString &title, const QString &caption, const QString &value)
{
    auto *badge = new QFrame;
    badge->setObjectName(u"metricBadge"_s);
    // The badge derives its fills from one colour at different strengths: 8% for the background,
    // 20% for the border and 18% for the icon's square.
    QColor tint = colour, border = colour;
    tint.setAlphaF(0.08f);
    border.setAlphaF(0.2f);
    // HexArgb keeps the alpha in the colour text; the plain name() would drop it and paint the
    // badge solid. The selector uses the object name because QLabel is itself a QFrame, so a bare
    // QFrame rule would also frame the labels inside.
    badge->setStyleSheet(u"QFrame#metricBadge { background: %1; border: 1px solid %2; border-radius: 10px; }"_s.arg(
        tint.name(QColor::HexArgb), border.name(QColor::HexArgb)));
    auto *row = new QHBoxLayout(badge);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(10);
    auto *square = new QLabel;
    QColor squareTint = colour;
    squareTint.setAlphaF(0.18f);
    square->setFixedSize(34, 34);
    square->setAlignment(Qt::AlignCenter);
    square->setPixmap(sorviaIcon(icon, colour, 18, badge->devicePixelRatioF()));
    square->setStyleSheet(u"background: %1; border-radius: 8px; border: none;"_s.arg(squareTint.name(QColor::HexArgb)));
    row->addWidget(square, 0, Qt::AlignTop);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto *t = new ElidedLabel(title);
    t->setStyleSheet(u"font-size: 11px; color: %1; border: none; background: transparent;"_s.arg(analyticsInks().secondary.name()));
    auto *v = new QLabel(value);
    v->setObjectName(u"badgeValue"_s);
    // The number is text on a panel, so it uses the adjusted accent. The icon above keeps the
    // colour as given.
    v->setStyleSheet(u"font-size: 18px; font-weight: 900; color: %1; border: none; background: transparent;"_s.arg(accentInk(colour).name()));
    auto *c = new QLabel(caption);
    c->setStyleSheet(u"font-size: 10px; color: %1; border: none; background: transparent;"_s.arg(analyticsInks().faint.name()));
    texts->addWidget(t);
    texts->addWidget(v);
    texts->addWidget(c);
    row->addLayout(texts, 1);
    return badge;
}

} // namespace

// Puts a caption and one button per link into a glass panel that fades in. The buttons appear in
// the order of the list, and an empty list leaves the caption alone.
QWidget *linkBar(ProviderContainer &container, const QString &caption, const QList<LinkSpec> &links)
{
    auto *content = new QWidget;
    auto *row = new QHBoxLayout(content);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    auto *label = new QLabel(caption.toUpper());
    label->setStyleSheet(u"font-size: 11px; font-weight: 800; letter-spacing: 1px; color: %1;"_s.arg(analyticsInks().heading.name()));
    row->addWidget(label);
    // The links wrap onto a further line where the window is narrow, never behind a sideways scroll.
    auto *buttons = new WrapRow(6, 6, Qt::AlignLeft);
    for (const LinkSpec &link : links)
        buttons->addWidget(new AnalyticsKartotekaLinkButton(container, link.label, link.route, link.icon, link.color));
    // The buttons take all the width the caption leaves, which gives them the most room before
    // they wrap.
    row->addWidget(buttons, 1);
    GlassStyle style;
    style.borderRadius = 12;
    style.blur = 12;
    style.opacity = 0.5;
    style.padding = QMargins(14, 8, 14, 8);
    auto *glass = new GlassContainer(content, style);
    glass->setObjectName(u"kartotekaLinkBar"_s);
    auto *fade = new QGraphicsOpacityEffect(glass);
    // The panel takes ownership of the effect, so replacing the effect with none, as done when the
    // fade ends, also deletes it.
    glass->setGraphicsEffect(fade);
    // The animation is a child of the panel, so a bar destroyed in the middle of the fade takes
    // its animation along.
    auto *animation = new QPropertyAnimation(fade, "opacity", glass);
    animation->setDuration(250);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    // Fully shown when done: an opacity effect left in place costs every repaint.
    QObject::connect(animation, &QPropertyAnimation::finished, glass, [glass] { glass->setGraphicsEffect(nullptr); });
    // Started only after the finished handler is connected. The animation deletes itself once it
    // stops, so its pointer must not be kept.
    animation->start(QAbstractAnimation::DeleteWhenStopped);
    return glass;
}

// Arranges panels side by side when wide and one below the other when not, in list order in both
// cases.
QWidget *panelRow(const QList<QWidget *> &panels, bool wide, const QList<int> &shares)
{
    auto *w = new QWidget;
    // The cast gives both branches of the conditional one common type, as the two layout classes
    // do not convert to each other.
    QBoxLayout *l = wide ? static_cast<QBoxLayout *>(new QHBoxLayout(w)) : new QVBoxLayout(w);
    l->setContentsMargins(0, 0, 0, 0);
    l->setSpacing(12);
    // A share missing from the list counts as 1, so an empty list gives equal widths, while {3, 2}
    // gives the first panel 60% of the width. The shares apply only side by side; stacked panels
    // get no stretch. Top alignment keeps a shorter panel from being stretched to its neighbour's
    // height.
    for (qsizetype i = 0; i < panels.size(); ++i)
        l->addWidget(panels.at(i), wide ? shares.value(i, 1) : 0, wide ? Qt::AlignTop : Qt::Alignment());
    return w;
}

QList<ChartDataPoint> monthlyPoints(const QList<MonthlyCount> &months)
{
    QList<ChartDataPoint> out;
    for (const MonthlyCount &m : months)
        out << ChartDataPoint{m.monthShortName(), double(m.count)};
    return out;
}

// The short month name is a method of MonthlyCount, so a temporary one is made for the month. Its
// count of 0 is not used, and the point's value is the amount.
QList<ChartDataPoint> monthlyPoints(const QList<MonthlyAmount> &months)
{
    QList<ChartDataPoint> out;
    for (const MonthlyAmount &m : months)
        out << ChartDataPoint{MonthlyCount{m.month, 0}.monthShortName(), m.amount};
    return out;
}

// Points follow the map's own order. Shortening affects only the shown label, so two long keys
// that begin alike may look the same and still be separate points.
QList<ChartDataPoint> mapPoints(const OrderedMap<int> &map, bool shorten)
{
    QList<ChartDataPoint> out;
    for (const auto &[key, count] : map)
        out << ChartDataPoint{shorten ? shortLabel(key) : key, double(count)};
    return out;
}

// Three rows of two panels: the months of baptisms and weddings, the baptism ages and marriage
// forms, and the funerals by age and by sacraments received.
QWidget *sacramentsTab(ProviderContainer &container, const ComprehensiveAnalyticsData &data, bool wide)
{
    const SacramentAnalyticsData &s = data.sacraments;
    const QString year = n(s.selectedYear);
    // Each entry is label, route, icon and colour. The colours match the sacrament tiles, so a
    // book keeps one colour across the screen.
    QWidget *links = linkBar(container, u"Księgi sakramentów:"_s,
                             {{u"Księga chrztów"_s, u"/baptisms"_s, u"water_drop"_s, navy()},
                              {u"Księga bierzmowanych"_s, u"/confirmations"_s, u"local_fire_department"_s, gold()},
                              {u"Księga małżeństw"_s, u"/marriages"_s, u"favorite_border"_s, darkBlue()},
                              {u"Księga zmarłych"_s, u"/funerals"_s, u"brightness_auto"_s, slate()}});
    // The split into boys and girls is left out of the narrow form to keep the caption short.
    const QString baptisms = wide ? u"Suma: "_s + n(s.totalBaptisms) + u" chrztów w "_s + year + u" roku ("_s + n(s.baptizedBoys)
                                        + u" chłopców, "_s + n(s.baptizedGirls) + u" dziewczynek)"_s
                                  : u"Suma: "_s + n(s.totalBaptisms) + u" chrztów w "_s + year + u" roku"_s;
    // The narrow form gives only the total. The wide one adds the average ages when both are above
    // 0 and falls back to the year otherwise, so an average of 0 is never shown.
    QString marriages;
    if (!wide)
        marriages = u"Suma: "_s + n(s.totalMarriages) + u" ślubów"_s;
    else if (s.averageHusbandAge > 0 && s.averageWifeAge > 0)
        marriages = u"Suma: "_s + n(s.totalMarriages) + u" ślubów (Średnia wieku: "_s + whole(s.averageHusbandAge) + u" / "_s
                    + whole(s.averageWifeAge) + u" lat)"_s;
    else
        marriages = u"Suma: "_s + n(s.totalMarriages) + u" ślubów w "_s + year + u" roku"_s;
    QWidget *row1 = panelRow(
        {panel(u"Chrzty święte — rozkład miesięczny"_s, baptisms,
               new SmoothAreaLineChart(monthlyPoints(s.monthlyBaptisms), navy(), u"chrztów"_s), navy()),
         panel(u"Sakrament małżeństwa — sezonowość ślubna"_s, marriages,
               new InteractiveBarChart(monthlyPoints(s.monthlyMarriages), darkBlue(), std::nullopt, u"ślubów"_s), darkBlue())},
        wide);
    // These donuts are built from plain fields rather than maps, so no key has to match. The
    // canonical section takes the extra blue to stand apart from the darker blue beside it.
    QWidget *row2 = panelRow(
        {panel(u"Chrzty według wieku"_s, u"Niemowlęta, dzieci oraz dorośli"_s,
               donut({{u"Niemowlęta (do 1. roku)"_s, double(s.baptizedUnderOne), navy()},
                      {u"Dzieci (1–7 lat)"_s, double(s.baptizedOneToSeven), darkBlue()},
                      {u"Dorośli (powyżej 7 lat)"_s, double(s.baptizedOverSeven), gold()}},
                     std::nullopt, u"Chrzty"_s),
               navy()),
         panel(u"Formy prawne małżeństwa"_s, u"Konkordatowe, kanoniczne oraz z dyspensą"_s,
               donut({{u"Konkordatowe"_s, double(s.marriagesConcordat), darkBlue()},
                      {u"Tylko kanoniczne"_s, double(s.marriagesCanonical), blue},
                      {u"Z dyspensą"_s, double(s.marriagesWithDispensation), gold()}},
                     std::nullopt, u"Śluby"_s),
               darkBlue())},
        wide);
    // The model holds the total and those with sacraments, so the rest is the difference: 12
    // funerals with 9 provided for leave 3. The lower limit of 0 prevents a negative section when
    // the second number exceeds the first.
    const int without = std::clamp(s.totalFunerals - s.funeralsWithSacraments, 0, 9999);
    // The percentage in the second caption comes from the model's own coverage method, not from
    // the two sections drawn under it.
    QWidget *row3 = panelRow(
        {panel(u"Pogrzeby według wieku zmarłych"_s,
               wide ? u"Łącznie: "_s + n(s.totalFunerals) + u" pogrzebów chrześcijańskich"_s
                    : u"Łącznie: "_s + n(s.totalFunerals) + u" pogrzebów"_s,
               donut({{u"Dzieci (do 18 lat)"_s, double(s.funeralsUnder18), darkBlue()},
                      {u"Dorośli (18–65 lat)"_s, double(s.funerals18To64), greyBlue},
                      {u"Seniorzy (powyżej 65 lat)"_s, double(s.funerals65Plus), slate()}},
                     std::nullopt, u"Zgony"_s),
               slate()),
         panel(u"Zaopatrzenie sakramentami chorych przed śmiercią"_s,
               u"Wskaźnik zaopatrzenia: "_s + whole(s.sacramentCoveragePercent()) + u"%"_s,
               donut({{u"Z sakramentami"_s, double(s.funeralsWithSacraments), green()},
                      {u"Bez sakramentów"_s, double(without), red()}},
                     std::nullopt, u"Sakramenty"_s),
               green())},
        wide);
    return tab(u"sacramentsTab"_s, links, {row1, row2, row3});
}

// Two rows: age groups beside household sizes, then the streets beside the family roles.
QWidget *familiesTab(ProviderContainer &container, const ComprehensiveAnalyticsData &data, bool wide)
{
    const FamilyDemographicAnalyticsData &d = data.demographics;
    QWidget *links = linkBar(container, u"Kartoteka parafian:"_s, {{u"Kartoteka rodzin"_s, u"/families"_s, u"people_alt"_s, gold()}});
    // Without families the average is 0 instead of a division by zero. The conversion to double
    // comes before the division, so 10 members in 4 families give 2.5 and not 2.
    const QString average = fixedDecimal(d.totalFamilies >= 1 ? double(d.totalMembers) / d.totalFamilies : 0, 2);
    // The household keys are written differently from their labels: "3-4 osoby" with a hyphen is
    // the key while the label has a dash, and "5+ osób" is shown as "5 i więcej osób". The centre
    // shows the number of families as the model gives it, not a sum of the sections.
    QWidget *row1 = panelRow(
        {panel(u"Struktura wiekowa parafian"_s,
               wide ? u"Łącznie: "_s + n(d.totalMembers) + u" parafian w kartotece"_s : u"Łącznie: "_s + n(d.totalMembers) + u" parafian"_s,
               new InteractiveBarChart(mapPoints(d.ageGroups), gold(), std::nullopt, u"parafian"_s), gold()),
         panel(u"Wielkość gospodarstw domowych"_s,
               wide ? u"Średnia: "_s + average + u" osoby na rodzinę"_s : u"Średnia: "_s + average + u" os./rodzinę"_s,
               donut({from(d.householdSizes, u"1 osoba"_s, u"1 osoba"_s, navy()),
                      from(d.householdSizes, u"2 osoby"_s, u"2 osoby"_s, navy()),
                      from(d.householdSizes, u"3–4 osoby"_s, u"3-4 osoby"_s, gold()),
                      from(d.householdSizes, u"5 i więcej osób"_s, u"5+ osób"_s, gold())},
                     n(d.totalFamilies), u"Rodzin"_s),
               navy())},
        wide);
    // Streets keep the order the model lists them in. Names are cut to 12 characters at most so
    // that the labels fit under the bars.
    QList<ChartDataPoint> streets;
    for (const StreetStat &street : d.topStreets)
        streets << ChartDataPoint{shortLabel(street.streetName), double(street.membersCount)};
    // The streets get 60% of the width as their chart has the longer labels. The role keys differ
    // from the labels in upper-case letters, and a role outside these four has no section although
    // the centre shows all members.
    QWidget *row2 = panelRow(
        {panel(u"Najliczniejsze ulice w parafii"_s, u"Rejony z największą liczbą mieszkańców"_s,
               new InteractiveBarChart(streets, navy(), std::nullopt, u"osób"_s), navy()),
         panel(u"Struktura ról w rodzinie"_s, wide ? u"Podział według funkcji w kartach rodzinnych"_s : u"Podział według funkcji"_s,
               donut({from(d.memberRoles, u"Głowa rodziny / mąż"_s, u"Głowa rodziny / Mąż"_s, navy()),
                      from(d.memberRoles, u"Żona / matka"_s, u"Żona / Matka"_s, darkBlue()),
                      from(d.memberRoles, u"Dziecko"_s, u"Dziecko"_s, navy()),
                      from(d.memberRoles, u"Inny domownik"_s, u"Inny domownik"_s, slate())},
                     n(d.totalMembers), u"Parafian"_s),
               darkBlue())},
        wide, {3, 2});
    return tab(u"familiesTab"_s, links, {row1, row2});
}

// Two rows: kinds of intentions beside weekdays, then the course of the year beside the load of
// each priest.
QWidget *intentionsTab(ProviderContainer &container, const ComprehensiveAnalyticsData &data, bool wide)
{
    const IntentionAnalyticsData &i = data.intentions;
    QWidget *links =
        linkBar(container, u"Księga intencji:"_s, {{u"Księga intencji mszalnych"_s, u"/intentions"_s, u"calendar_month"_s, gold()}});
    QList<PieSectionItem> kinds;
    // Here one text serves as both key and label, so rewording it would also change what is looked
    // up. The order of the array is the order of the sections.
    const std::pair<QString, QColor> kindColours[] = {{u"Za zmarłych"_s, slate()}, {u"Dziękczynno-błagalna"_s, navy()},
                                                      {u"Jubileuszowa"_s, gold()}, {u"Gregoriańska"_s, gold()},
                                                      {u"Inne"_s, navy()}};
    // A kind missing from the map still adds a section with the value 0, so the list always has
    // the same length and colours.
    for (const auto &[kind, colour] : kindColours)
        kinds << from(i.intentionsByKind, kind, kind, colour);
    // The stipend is rounded to whole units for the caption only. The centre takes the model's
    // total, so a kind not listed above is counted there without having a section.
    QWidget *row1 = panelRow(
        {panel(u"Struktura typów intencji"_s,
               u"Suma: "_s + n(i.totalIntentions) + (wide ? u" intencji (Średnie stypendium: "_s : u" intencji (Średnia: "_s)
                   + whole(i.averageStipend) + u" zł)"_s,
               donut(kinds, n(i.totalIntentions), u"Wszystkie"_s), gold()),
         panel(u"Rozkład intencji według dni tygodnia"_s,
               wide ? u"Obłożenie liturgiczne w poszczególne dni tygodnia"_s : u"Obłożenie w poszczególne dni"_s,
               new InteractiveBarChart(mapPoints(i.intentionsByWeekday), gold(), std::nullopt, u"intencji"_s), gold())},
        wide);
    // Without any priest a line of text takes the chart's place. It goes into the same panel, so
    // the row keeps its two columns. The cast is needed because the two branches have different
    // pointer types. Names are shortened to fit under the bars.
    QWidget *priests = i.intentionsByPriest.isEmpty()
                           ? chartEmptyText(u"Brak danych o celebransach"_s)
                           : static_cast<QWidget *>(new InteractiveBarChart(mapPoints(i.intentionsByPriest, true), navy(),
                                                                            std::nullopt, u"intencji"_s));
    QWidget *row2 = panelRow(
        {panel(u"Liczba intencji w ciągu roku"_s,
               wide ? u"Łączna suma stypendiów w roku: "_s + whole(i.totalStipends) + u" PLN"_s
                    : u"Suma stypendiów: "_s + whole(i.totalStipends) + u" PLN"_s,
               new SmoothAreaLineChart(monthlyPoints(i.monthlyIntentions), gold(), u"intencji"_s), gold()),
         panel(u"Obłożenie według duszpasterzy"_s,
               wide ? u"Podział intencji według kapłanów odprawiających"_s : u"Podział według kapłanów"_s, priests, navy())},
        wide, {3, 2});
    return tab(u"intentionsTab"_s, links, {row1, row2});
}

// Two rows: income over the year beside its categories, then payment methods beside the same
// months as bars.
QWidget *offeringsTab(ProviderContainer &container, const ComprehensiveAnalyticsData &data, bool wide)
{
    const OfferingAnalyticsData &o = data.offerings;
    QWidget *links =
        linkBar(container, u"Księga finansów:"_s, {{u"Księga ofiar i darowizn"_s, u"/offerings"_s, u"credit_card"_s, gold()}});
    // The points are made once and given to both the line chart and the bar chart, so the two
    // always show the same amounts.
    const QList<ChartDataPoint> months = monthlyPoints(o.monthlyAmounts);
    const auto &c = o.amountByCategory;
    // The label "Zbiórki celowe" is looked up under the longer key "Zbiórki celowe /
    // Charytatywne"; the other keys equal their labels. The centre shows the total amount, which
    // may exceed the sum of the sections if the map holds further categories.
    QWidget *row1 = panelRow(
        {panel(u"Dynamika wpływów i ofiar"_s,
               wide ? u"Łączna suma: "_s + whole(o.totalAmount) + u" PLN (Średnia: "_s + whole(o.averageOffering) + u" zł na wpłatę)"_s
                    : u"Łączna suma: "_s + whole(o.totalAmount) + u" PLN"_s,
               new SmoothAreaLineChart(months, gold(), u"zł"_s), gold()),
         panel(u"Podział według celów i kategorii"_s, wide ? u"Główne źródła wpływów parafialnych"_s : u"Główne źródła wpływów"_s,
               donut({from(c, u"Taca niedzielna"_s, u"Taca niedzielna"_s, navy()),
                      from(c, u"Kolęda duszpasterska"_s, u"Kolęda duszpasterska"_s, green()),
                      from(c, u"Fundusz remontowy"_s, u"Fundusz remontowy"_s, gold()),
                      from(c, u"Intencje mszalne"_s, u"Intencje mszalne"_s, gold()),
                      from(c, u"Zbiórki celowe"_s, u"Zbiórki celowe / Charytatywne"_s, navy()),
                      from(c, u"Inne ofiary"_s, u"Inne ofiary"_s, slate())},
                     whole(o.totalAmount) + u" zł"_s, u"Suma"_s),
               navy())},
        wide, {3, 2});
    const auto &m = o.amountByPaymentMethod;
    // The centre of this donut counts payments, unlike the one above, which shows an amount.
    // "Terminal / BLIK" is the shown name for the key "Terminal / Płatność online". Both panels
    // pass the lower height, so they end on one line.
    QWidget *row2 = panelRow(
        {panel(wide ? u"Metody płatności (gotówka i płatności elektroniczne)"_s : u"Metody płatności"_s,
               wide ? u"Udział płatności bezgotówkowych i tradycyjnych"_s : u"Gotówka i płatności elektroniczne"_s,
               donut({from(m, u"Gotówka"_s, u"Gotówka"_s, navy()), from(m, u"Przelew bankowy"_s, u"Przelew bankowy"_s, navy()),
                      from(m, u"Terminal / BLIK"_s, u"Terminal / Płatność online"_s, green())},
                     n(o.offeringsCount), u"Wpłat"_s),
               navy(), 270),
         panel(u"Zestawienie miesięczne"_s, wide ? u"Wpływy w kolejnych miesiącach roku"_s : u"Wpływy w kolejnych miesiącach"_s,
               new InteractiveBarChart(months, gold(), std::nullopt, u"zł"_s), gold(), 270)},
        wide);
    return tab(u"offeringsTab"_s, links, {row1, row2});
}

// A single row: an engagement panel assembled here by hand and a donut of message types.
QWidget *campaignsTab(ProviderContainer &container, const ComprehensiveAnalyticsData &data, bool wide)
{
    const CampaignAnalyticsData &c = data.campaigns;
    QWidget *links = linkBar(container, u"Komunikacja parafialna:"_s,
                             {{u"Centrum wiadomości i biuletynu"_s, u"/marketing"_s, u"notifications"_s, navy()}});
    auto *engagementContent = new QWidget;
    auto *e = new QVBoxLayout(engagementContent);
    e->setContentsMargins(0, 0, 0, 0);
    // The layout's own spacing is off, so the gaps are exactly the addSpacing() calls below and
    // can differ between the wide and narrow forms.
    e->setSpacing(0);
    auto *title = new QLabel(u"Wskaźniki zaangażowania odbiorców"_s);
    title->setStyleSheet(u"font-size: 15px; font-weight: 800; color: %1;"_s.arg(analyticsInks().heading.name()));
    // Title and badges are made before the choice of layout because both forms place them. The
    // branch taken must add all three, or one would be left without a parent. The caption is a
    // fixed text; only the value comes from the data.
    QWidget *open = metricBadge(navy(), u"mark_email_read"_s, u"Wskaźnik otwarć (OR)"_s, u"Średnia parafialna: 28%"_s,
                                fixedDecimal(c.averageOpenRate, 1) + u"%"_s);
    QWidget *click = metricBadge(green(), u"touch_app"_s, u"Wskaźnik kliknięć (CTR)"_s, u"Średnia kliknięć: 8%"_s,
                                 fixedDecimal(c.averageClickRate, 1) + u"%"_s);
    // The wide form adds a coloured bar before the title, an explaining line and a strip with the
    // number of delivered messages. The narrow form has only the title and the two badges, one
    // below the other.
    if (wide) {
        auto *head = new QHBoxLayout;
        head->setSpacing(8);
        auto *bar = new QFrame;
        bar->setFixedSize(4, 16);
        bar->setStyleSheet(u"background: #102C57; border-radius: 2px;"_s);
        head->addWidget(bar);
        head->addWidget(title, 1);
        e->addLayout(head);
        e->addSpacing(4);
        auto *line = new QLabel(u"Średnie wskaźniki otwarć i reakcji parafian na wiadomości"_s);
        line->setObjectName(u"engagementLine"_s);
        line->setStyleSheet(u"font-size: 12px; color: %1;"_s.arg(analyticsInks().faint.name()));
        e->addWidget(line);
        e->addSpacing(16);
        auto *badges = new QHBoxLayout;
        badges->setSpacing(10);
        // Equal stretch gives both badges the same width whatever the length of their texts.
        badges->addWidget(open, 1);
        badges->addWidget(click, 1);
        e->addLayout(badges);
        e->addSpacing(14);
        auto *strip = new QFrame;
        strip->setObjectName(u"deliveredStrip"_s);
        // Selected by object name for the same reason as the badge: the labels in the strip are
        // frames too and would otherwise get the grey fill.
        strip->setStyleSheet(u"QFrame#deliveredStrip { background: rgba(0,0,0,8); border-radius: 8px; }"_s);
        auto *s = new QHBoxLayout(strip);
        s->setContentsMargins(10, 6, 10, 6);
        auto *icon = new QLabel;
        icon->setPixmap(sorviaIcon(u"people_alt"_s, navy(), 16, strip->devicePixelRatioF()));
        s->addWidget(icon);
        // The number is the recipients summed up by the model, not the number of campaigns shown
        // in the donut beside it.
        s->addWidget(new QLabel(u"Łącznie dostarczonych wiadomości: "_s + n(c.totalRecipients)), 1);
        e->addWidget(strip);
    } else {
        e->addWidget(title);
        e->addSpacing(12);
        e->addWidget(open);
        e->addSpacing(8);
        e->addWidget(click);
    }
    // Spare height goes below the content, so the badges stay near the title instead of spreading
    // out.
    e->addStretch();
    GlassStyle style;
    style.borderRadius = 14;
    style.blur = 12;
    style.opacity = 0.5;
    style.padding = QMargins(16, 16, 16, 16);
    // The content moves into a glass panel of its own, as it is no chart and has no use for the
    // chart container that panel() makes.
    auto *engagement = new GlassContainer(engagementContent, style);
    engagement->setObjectName(u"engagementPanel"_s);
    const auto &t = c.campaignsByType;
    // Most labels are in the plural while the map's keys are in the singular, for instance
    // "Zbiórki celowe" for "Zbiórka celowa", so neither text can stand in for the other. No shares
    // are given, which makes the two panels equally wide.
    QWidget *row = panelRow(
        {engagement,
         panel(u"Struktura tematyczna wiadomości"_s,
               u"Łącznie "_s + n(c.totalCampaigns) + (wide ? u" przygotowanych wysyłek i ogłoszeń"_s : u" przygotowanych wysyłek"_s),
               donut({from(t, u"Biuletyn i ogłoszenia"_s, u"Biuletyn / Newsletter"_s, navy()),
                      from(t, u"Zbiórki celowe"_s, u"Zbiórka celowa"_s, gold()),
                      from(t, u"Wsparcie stałe"_s, u"Wsparcie stałe"_s, green()),
                      from(t, u"Wydarzenia duszpasterskie"_s, u"Wydarzenie duszpasterskie"_s, navy()),
                      from(t, u"Podziękowania i raporty"_s, u"Podziękowanie / Raport"_s, gold())},
                     n(c.totalCampaigns), u"Wysyłek"_s),
               navy())},
        wide);
    return tab(u"campaignsTab"_s, links, {row});
}

} // namespace analytics_tabs
