#pragma once

#include "base/providers/provider_container.h"
#include "core/services/parish_backup_models.h"

#include <QFrame>
#include <QFuture>

#include <functional>
#include <optional>

class QLabel;
class QVBoxLayout;
class LiquidHoverExpandButton;

// Picks a backup archive (.zip) on disk; none when cancelled. The platform's open dialog in
// the program; tests hand in a path.
using BackupArchivePicker = std::function<std::optional<QString>()>;
extern const Provider<BackupArchivePicker> backupArchivePickerProvider;

// One backup of the list: name, date and size, and its three actions.
class BackupTile : public QFrame {
    Q_OBJECT
public:
    BackupTile(ParishBackupListItem item, bool newest, QWidget *parent = nullptr);

    const ParishBackupListItem &item() const { return m_item; }
    bool isNewest() const { return m_newest; }
    QLabel *nameLabel() const { return m_name; }
    QLabel *detailLabel() const { return m_detail; }
    // "dd.MM.yyyy HH:mm" (or "—") + "  ·  " + the size (or "—").
    static QString detailText(const ParishBackupListItem &item);
    // 512 B → "1 KB", 1 048 576 B → "1.0 MB".
    static QString formatSize(qint64 bytes);

Q_SIGNALS:
    void restoreRequested();
    void downloadRequested();
    void deleteRequested();

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    ParishBackupListItem m_item;
    bool m_newest;
    QLabel *m_name;
    QLabel *m_detail;
    QWidget *m_buttons;
    QVBoxLayout *m_column;
};

// The cloud backups of the parish: create (and save at once), save, delete, restore a listed
// backup or an archive from disk. Outcomes in the window's message bar, green or red.
class BackupManagementSection : public QFrame {
    Q_OBJECT
public:
    explicit BackupManagementSection(ProviderContainer &container, QWidget *parent = nullptr);

    QList<BackupTile *> tiles() const;
    QLabel *stateLabel() const { return m_stateLabel; }
    bool isListing() const { return m_listing; }

    QFuture<void> reload();
    QFuture<void> createBackup();
    QFuture<void> restoreFromFile();
    QFuture<void> download(ParishBackupListItem item);
    QFuture<void> remove(ParishBackupListItem item);
    QFuture<void> restore(ParishBackupListItem item);

    // The restore-mode question; none when dismissed or cancelled.
    static QFuture<std::optional<ParishBackupRestoreMode>> askRestoreMode(QWidget *context, const QString &message,
                                                                          const QString &title);

private:
    void showList(const QList<ParishBackupListItem> &items);
    // Starts the security e-mail; whether one went out.
    bool sendSecurityEmail(const QString &fileName, ParishBackupRestoreMode mode);

    ProviderContainer &m_container;
    QWidget *m_listCard;
    QVBoxLayout *m_listColumn;
    QLabel *m_stateLabel;
    QWidget *m_spinner;
    bool m_listing = false;
    quint64 m_generation = 0;
};
