#include "base/platform/deferred_library.h"

#include "base/config/asset_store.h"
#include "kit/theme/app_theme.h"

#include <QDir>
#include <QHash>
#include <QLabel>
#include <QLibrary>
#include <QMutex>
#include <QVBoxLayout>

namespace deferred_library {

namespace {

QString fileName(const QString &name)
{
#if defined(Q_OS_WIN)
    return name + QStringLiteral(".dll");
#else
    return name + QStringLiteral(".so");
#endif
}

} // namespace

std::expected<void *, QString> resolve(const QString &name, const char *symbol)
{
    static QMutex mutex;
    // Never unloaded: the widgets, vtables and statics of a library live as long as the program.
    static QHash<QString, QLibrary *> opened;
    QMutexLocker lock(&mutex);
    QLibrary *&library = opened[name];
    if (!library) {
        auto *candidate = new QLibrary(QDir(AssetStore::moduleFolder()).filePath(fileName(name)));
        if (!candidate->load()) {
            const QString why = candidate->errorString();
            delete candidate;
            opened.remove(name);
            qWarning("[deferred_library] %s: %s", qPrintable(name), qPrintable(why));
            return std::unexpected(
                QStringLiteral("Nie można otworzyć składnika programu „%1”. Zainstaluj program ponownie.")
                    .arg(fileName(name)));
        }
        library = candidate;
    }
    if (void *address = reinterpret_cast<void *>(library->resolve(symbol)))
        return address;
    qWarning("[deferred_library] %s: %s", qPrintable(name), qPrintable(library->errorString()));
    return std::unexpected(QStringLiteral("Składnik programu „%1” jest niezgodny z programem. Zainstaluj program ponownie.")
                               .arg(fileName(name)));
}

QWidget *createWidget(const QString &name, const char *symbol, ProviderContainer &container, QWidget *parent)
{
    const std::expected<WidgetEntry, QString> make = entry<WidgetEntry>(name, symbol);
    if (!make)
        return unavailableNotice(make.error(), parent);
    return (*make)(&container, parent);
}

QWidget *unavailableNotice(const QString &message, QWidget *parent)
{
    auto *notice = new QWidget(parent);
    notice->setObjectName(QStringLiteral("unavailablePart"));
    auto *column = new QVBoxLayout(notice);
    auto *text = new QLabel(message, notice);
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignCenter);
    text->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(themeOf(parent).colors.error)));
    column->addWidget(text);
    return notice;
}

} // namespace deferred_library
