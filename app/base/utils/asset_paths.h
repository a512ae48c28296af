#pragma once

#include <QString>

// The folder of the shipped assets: $SORVIA_DATA_DIR/assets when set, else the "data/assets"
// folder beside the program, else "assets" beside it.
QString assetsRoot();
QString assetPath(const QString &relative);
