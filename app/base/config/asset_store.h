#pragma once

#include <QString>

// The asset folder that ships with the program. Asset names such as "assets/.env" resolve
// under the program's data folder: the folder of the application module, or SORVIA_DATA_DIR
// when that is set.
class AssetStore {
public:
    static QString root();
    // Points the store at another data folder (tests); an empty text restores the default.
    static void setRoot(const QString &folder);
    static QString path(const QString &assetName);
    // The folder that holds the application module itself, whatever the data folder is.
    static QString moduleFolder();
};
